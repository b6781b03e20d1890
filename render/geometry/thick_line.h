// draw3DLine: a thick line in the scene as a camera-facing ribbon of ten segments, drawn in
// the current world space (the world transform is left as it is).
#pragma once

#include <array>

#include "render/geometry/vertex_layouts.h"
#include "scriptlib/math_types.h"

// The ribbon's 22 strip vertices for a camera looking along `viewing` (eye − target).
std::array<ColoredTexturedVertex, 22> thickLineVertices(const D3DXVECTOR3& from,
                                                        const D3DXVECTOR3& to, float width,
                                                        const D3DXVECTOR3& viewing);

void draw3DLine(const vector3& from, const vector3& to, float width);
