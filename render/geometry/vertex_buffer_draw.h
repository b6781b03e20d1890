// The methods of the script type `vertexBuffer`: drawing in place, one subset, and the sprite
// family that draws the buffer camera-facing at a 3D position.  All do nothing on an empty
// handle.  The handle is the first argument, as the script engine passes it.
#pragma once

#include "render/effects/effect_handle.h"
#include "render/geometry/geometry_handle.h"
#include "scriptlib/math_types.h"

void vertexBufferDraw(VertexBufferHandle* self);
void vertexBufferDrawSubset(VertexBufferHandle* self, int subset);
void vertexBufferDraw2D(VertexBufferHandle* self, const vector3& position, float size);
void vertexBufferDraw2DWithEffect(VertexBufferHandle* self, const vector3& position,
                                  const float& size, EffectHandle& effect);
void vertexBufferDraw2DOffset(VertexBufferHandle* self, const vector3& position,
                              const float& size, const vector3& offset);
void vertexBufferDraw2DRotate(VertexBufferHandle* self, const vector3& position,
                              const float& size, const float& angle);
void vertexBufferDraw2DUp(VertexBufferHandle* self, const vector3& position, const float& size,
                          const vector3& up);
void vertexBufferDraw2DRotateOffset(VertexBufferHandle* self, const vector3& position,
                                    const float& size, const float& angle, const vector3& offset);
