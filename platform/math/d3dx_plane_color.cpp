// Plane and colour functions of the graphics helper library, and the colour type's packing to
// and from 32-bit ARGB. No clamping of colour values anywhere but in the packing.
#include <cmath>

#include "platform/math/d3dx_math.h"

// ---- planes ---------------------------------------------------------------------------------

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p) {
  // d is divided as well, so the same plane is kept with a unit normal. A zero normal yields an
  // all-zero plane.
  const float n = sqrtf(p->a * p->a + p->b * p->b + p->c * p->c);
  if (n != 0.0f) {
    *out = D3DXPLANE(p->a / n, p->b / n, p->c / n, p->d / n);
  } else {
    *out = D3DXPLANE(0.0f, 0.0f, 0.0f, 0.0f);
  }
  return out;
}

// Gives the signed distance scaled by the normal's length, positive on the normal's side. Plane
// (0,1,0,-2) and point (0,5,0) give 3.
float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v) {
  return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}

// Leaves out d, so it suits directions rather than points.
float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v) {
  return p->a * v->x + p->b * v->y + p->c * v->z;
}

// d = -point·normal, so D3DXPlaneDotCoord of point on the result is 0.
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point,
                                    const D3DXVECTOR3* normal) {
  *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal));
  return out;
}

// The plane is multiplied as a row 4-vector. To move a plane along with points transformed by some
// matrix, pass that matrix's inverse transpose.
D3DXPLANE* D3DXPlaneTransform(D3DXPLANE* out, const D3DXPLANE* p, const D3DXMATRIX* m) {
  const D3DXVECTOR4 v(p->a, p->b, p->c, p->d);
  D3DXVECTOR4 r;
  D3DXVec4Transform(&r, &v, m);
  *out = D3DXPLANE(r.x, r.y, r.z, r.w);
  return out;
}

// ---- colours --------------------------------------------------------------------------------

D3DXCOLOR::D3DXCOLOR(DWORD argb) {
  // Alpha is the top byte, then red, green and blue. 0x80FF0000 gives r = 1, g = b = 0 and a of
  // about 0.502.
  constexpr float scale = 1.0f / 255.0f;
  r = scale * static_cast<float>((argb >> 16) & 0xFF);
  g = scale * static_cast<float>((argb >> 8) & 0xFF);
  b = scale * static_cast<float>(argb & 0xFF);
  a = scale * static_cast<float>((argb >> 24) & 0xFF);
}

D3DXCOLOR::operator DWORD() const {
  // Clamps each channel to 0..1 and rounds to nearest: 0.5 becomes 127.5 + 0.5, which is 128.
  auto channel = [](float c) -> DWORD {
    if (c >= 1.0f) return 0xFF;
    if (c <= 0.0f) return 0;
    return static_cast<DWORD>(c * 255.0f + 0.5f);
  };
  return (channel(a) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

// The arithmetic never clamps, so results may leave 0..1 until packed.
D3DXCOLOR& D3DXCOLOR::operator+=(const D3DXCOLOR& c) { return *this = *this + c; }
D3DXCOLOR& D3DXCOLOR::operator-=(const D3DXCOLOR& c) { return *this = *this - c; }
D3DXCOLOR& D3DXCOLOR::operator*=(float f) { return *this = *this * f; }
D3DXCOLOR& D3DXCOLOR::operator/=(float f) { return *this = *this / f; }
D3DXCOLOR D3DXCOLOR::operator+(const D3DXCOLOR& c) const {
  return {r + c.r, g + c.g, b + c.b, a + c.a};
}
D3DXCOLOR D3DXCOLOR::operator-(const D3DXCOLOR& c) const {
  return {r - c.r, g - c.g, b - c.b, a - c.a};
}
D3DXCOLOR D3DXCOLOR::operator*(float f) const { return {r * f, g * f, b * f, a * f}; }
D3DXCOLOR D3DXCOLOR::operator/(float f) const { return *this * (1.0f / f); }

D3DXCOLOR* D3DXColorLerp(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b, float s) {
  // s = 0 gives a and s = 1 gives b. s is not clamped, so values outside 0..1 extrapolate.
  const float k = 1.0f - s;
  *out = D3DXCOLOR(k * a->r + s * b->r, k * a->g + s * b->g, k * a->b + s * b->b,
                   k * a->a + s * b->a);
  return out;
}

// Multiplies channel by channel, alpha included.
D3DXCOLOR* D3DXColorModulate(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b) {
  *out = D3DXCOLOR(a->r * b->r, a->g * b->g, a->b * b->b, a->a * b->a);
  return out;
}
