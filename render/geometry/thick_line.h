// draw3DLine: a thick line in the scene as a camera-facing ribbon of ten segments, drawn in
// the current world space (the world transform is left as it is).
#pragma once

#include "scriptlib/math_types.h"

void draw3DLine(const vector3& from, const vector3& to, float width);
