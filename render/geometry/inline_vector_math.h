// The few pieces of the math library the per-vertex loops of billboards and trails need,
// inline.  The library's vector operators and transforms are out-of-line calls, and a call per
// component of every vertex was most of what a large batch cost.  Each function does the
// library's arithmetic in the library's order, so the results are the same to the bit.
#pragma once

#include "platform/math/d3dx_math.h"

// D3DXVec3TransformCoord: p as a point (w = 1) through m, divided by the resulting w.
inline D3DXVECTOR3 inlineTransformCoord(const D3DXVECTOR3& p, const D3DXMATRIX& m) {
  const float x = m.m[0][0] * p.x + m.m[1][0] * p.y + m.m[2][0] * p.z + m.m[3][0];
  const float y = m.m[0][1] * p.x + m.m[1][1] * p.y + m.m[2][1] * p.z + m.m[3][1];
  const float z = m.m[0][2] * p.x + m.m[1][2] * p.y + m.m[2][2] * p.z + m.m[3][2];
  const float w = m.m[0][3] * p.x + m.m[1][3] * p.y + m.m[2][3] * p.z + m.m[3][3];
  return D3DXVECTOR3(x / w, y / w, z / w);
}

// D3DXVec3Cross: a × b.
inline D3DXVECTOR3 inlineCross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return D3DXVECTOR3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
