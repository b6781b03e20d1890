// The script type `line`: a screen-space line of a given pixel width between two points of the
// scene, through the graphics helper library's line object (platform/line/d3dx_line.h).
//
// The endpoints are projected with the device's current world, view and projection transforms
// and its viewport.  A segment that reaches behind the near plane is cut there, so a line
// with one end behind the camera still points the right way on screen.
#pragma once

#include "platform/line/d3dx_line.h"
#include "scriptlib/math_types.h"
#include "store/rw_smart_pointer.h"

using LineHandle = RwSmartPointer<ID3DXLine, DXReleaseDestruct, TypeNameFunctor>;

// A handle to a new line object on the process-wide device.
LineHandle createLine();

void lineDraw(LineHandle* self, const vector3& from, const vector3& to, const color& colour,
              int width);
