// The natives behind the script type `trails` and the global drawPolygonalTrails.  Every
// method does nothing on an empty handle; the handle is the first argument, as the script
// engine passes it.
#pragma once

#include "render/trails/trails_handle.h"
#include "scriptlib/math_types.h"

void trailsRegisterTimePosition(TrailsHandle* self, int trail, float time,
                                const vector3& position);
void trailsRegisterTimePositionSizeFactor(TrailsHandle* self, int trail, float time,
                                          const vector3& position, float sizeFactor);
// Nothing is drawn when segments < 2, length ≤ 0, or the trails would need more than 4,194,304
// points in all.
void trailsDraw(TrailsHandle* self, float size, float time, int segments, float length);
void trailsSetMotion(TrailsHandle* self, vector3 drift, float turn);
void trailsErase(TrailsHandle* self, int trail);

void drawPolygonalTrails(const vectorN& points, float size);
