// Vector operators and functions of the graphics helper library (2-, 3- and 4-component), in
// the library's evaluation order so results match it to the last bit where it is exact.
#include <cmath>

#include "platform/gfx/d3d9_types.h"
#include "platform/math/d3dx_math.h"

// ---- operators ------------------------------------------------------------------------------

D3DXVECTOR2& D3DXVECTOR2::operator+=(const D3DXVECTOR2& v) { x += v.x; y += v.y; return *this; }
D3DXVECTOR2& D3DXVECTOR2::operator-=(const D3DXVECTOR2& v) { x -= v.x; y -= v.y; return *this; }
D3DXVECTOR2& D3DXVECTOR2::operator*=(float f) { x *= f; y *= f; return *this; }
// Division multiplies by the reciprocal, so a result can differ in the last bit from a true
// division. Dividing by zero yields infinities.
D3DXVECTOR2& D3DXVECTOR2::operator/=(float f) { return *this *= 1.0f / f; }
D3DXVECTOR2 D3DXVECTOR2::operator+(const D3DXVECTOR2& v) const { return {x + v.x, y + v.y}; }
D3DXVECTOR2 D3DXVECTOR2::operator-(const D3DXVECTOR2& v) const { return {x - v.x, y - v.y}; }
D3DXVECTOR2 D3DXVECTOR2::operator*(float f) const { return {x * f, y * f}; }
// This uses the same reciprocal multiply as operator/=, so v / f and v /= f give identical bits.
D3DXVECTOR2 D3DXVECTOR2::operator/(float f) const { return *this * (1.0f / f); }

D3DXVECTOR3& D3DXVECTOR3::operator+=(const D3DXVECTOR3& v) {
  x += v.x; y += v.y; z += v.z;
  return *this;
}
D3DXVECTOR3& D3DXVECTOR3::operator-=(const D3DXVECTOR3& v) {
  x -= v.x; y -= v.y; z -= v.z;
  return *this;
}
D3DXVECTOR3& D3DXVECTOR3::operator*=(float f) { x *= f; y *= f; z *= f; return *this; }
// As with the 2-component version, this divides through a reciprocal.
D3DXVECTOR3& D3DXVECTOR3::operator/=(float f) { return *this *= 1.0f / f; }
D3DXVECTOR3 D3DXVECTOR3::operator+(const D3DXVECTOR3& v) const {
  return {x + v.x, y + v.y, z + v.z};
}
D3DXVECTOR3 D3DXVECTOR3::operator-(const D3DXVECTOR3& v) const {
  return {x - v.x, y - v.y, z - v.z};
}
D3DXVECTOR3 D3DXVECTOR3::operator*(float f) const { return {x * f, y * f, z * f}; }
D3DXVECTOR3 D3DXVECTOR3::operator/(float f) const { return *this * (1.0f / f); }

D3DXVECTOR4& D3DXVECTOR4::operator+=(const D3DXVECTOR4& v) {
  x += v.x; y += v.y; z += v.z; w += v.w;
  return *this;
}
D3DXVECTOR4& D3DXVECTOR4::operator-=(const D3DXVECTOR4& v) {
  x -= v.x; y -= v.y; z -= v.z; w -= v.w;
  return *this;
}
D3DXVECTOR4& D3DXVECTOR4::operator*=(float f) {
  x *= f; y *= f; z *= f; w *= f;
  return *this;
}
D3DXVECTOR4& D3DXVECTOR4::operator/=(float f) { return *this *= 1.0f / f; }
D3DXVECTOR4 D3DXVECTOR4::operator+(const D3DXVECTOR4& v) const {
  return {x + v.x, y + v.y, z + v.z, w + v.w};
}
D3DXVECTOR4 D3DXVECTOR4::operator-(const D3DXVECTOR4& v) const {
  return {x - v.x, y - v.y, z - v.z, w - v.w};
}
D3DXVECTOR4 D3DXVECTOR4::operator*(float f) const { return {x * f, y * f, z * f, w * f}; }
D3DXVECTOR4 D3DXVECTOR4::operator/(float f) const { return *this * (1.0f / f); }

// ---- 2-component ----------------------------------------------------------------------------

float D3DXVec2Dot(const D3DXVECTOR2* a, const D3DXVECTOR2* b) { return a->x * b->x + a->y * b->y; }

// This is the square root of the squared components, with no scaling against overflow for large
// components.
float D3DXVec2Length(const D3DXVECTOR2* v) { return sqrtf(v->x * v->x + v->y * v->y); }

D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v) {
  const float length = D3DXVec2Length(v);
  // A zero-length input gives the zero vector instead of dividing by zero.
  if (length == 0.0f) {
    *out = {0.0f, 0.0f};
  } else {
    *out = {v->x / length, v->y / length};
  }
  return out;
}

// The 2D point is lifted to (x, y, 0, 1) and passed through the 3-component transform, so the
// matrix's translation row applies.
D3DXVECTOR4* D3DXVec2Transform(D3DXVECTOR4* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
  const D3DXVECTOR3 v3(v->x, v->y, 0.0f);
  return D3DXVec3Transform(out, &v3, m);
}

D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v,
                                    const D3DXMATRIX* m) {
  // With z taken as 0, the third matrix row drops out. w comes from the fourth column, and the
  // result is divided by it for a projective transform.
  const float w = m->m[0][3] * v->x + m->m[1][3] * v->y + m->m[3][3];
  const D3DXVECTOR2 r(
      (m->m[0][0] * v->x + m->m[1][0] * v->y + m->m[3][0]) / w,
      (m->m[0][1] * v->x + m->m[1][1] * v->y + m->m[3][1]) / w);
  *out = r;
  return out;
}

// ---- 3-component ----------------------------------------------------------------------------

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z;
}

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  // The result is built in a temporary before storing, so out may be the same object as a or b.
  const D3DXVECTOR3 r(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z,
                      a->x * b->y - a->y * b->x);
  *out = r;
  return out;
}

// The length is computed from LengthSq so that the two agree bit for bit.
float D3DXVec3Length(const D3DXVECTOR3* v) { return sqrtf(D3DXVec3LengthSq(v)); }

float D3DXVec3LengthSq(const D3DXVECTOR3* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }

D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = *a + *b;
  return out;
}

D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = *a - *b;
  return out;
}

D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s) {
  *out = *v * s;
  return out;
}

D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b,
                          float s) {
  // The weights are (1 - s) and s, so s = 0 returns a exactly and s = 1 returns b exactly (k = 0
  // leaves 0 + b). s outside [0, 1] extrapolates.
  const float k = 1.0f - s;
  *out = D3DXVECTOR3(k * a->x + s * b->x, k * a->y + s * b->y, k * a->z + s * b->z);
  return out;
}

D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = D3DXVECTOR3(a->x < b->x ? a->x : b->x, a->y < b->y ? a->y : b->y,
                     a->z < b->z ? a->z : b->z);
  return out;
}

D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = D3DXVECTOR3(a->x > b->x ? a->x : b->x, a->y > b->y ? a->y : b->y,
                     a->z > b->z ? a->z : b->z);
  return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
  const float length = D3DXVec3Length(v);
  // Like the 2D version, a zero vector maps to zero.
  if (length == 0.0f) {
    *out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  } else {
    *out = D3DXVECTOR3(v->x / length, v->y / length, v->z / length);
  }
  return out;
}

D3DXVECTOR3* D3DXVec3Hermite(D3DXVECTOR3* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* t1,
                             const D3DXVECTOR3* p2, const D3DXVECTOR3* t2, float s) {
  // These are the cubic Hermite weights. At s = 0 they are (1, 0, 0, 0), giving p1, and at s = 1
  // they are (0, 0, 1, 0), giving p2. The tangents shape the curve between.
  const float h1 = 2.0f * s * s * s - 3.0f * s * s + 1.0f;
  const float h2 = s * s * s - 2.0f * s * s + s;
  const float h3 = -2.0f * s * s * s + 3.0f * s * s;
  const float h4 = s * s * s - s * s;
  *out = D3DXVECTOR3(h1 * p1->x + h2 * t1->x + h3 * p2->x + h4 * t2->x,
                     h1 * p1->y + h2 * t1->y + h3 * p2->y + h4 * t2->y,
                     h1 * p1->z + h2 * t1->z + h3 * p2->z + h4 * t2->z);
  return out;
}

D3DXVECTOR3* D3DXVec3CatmullRom(D3DXVECTOR3* out, const D3DXVECTOR3* p0, const D3DXVECTOR3* p1,
                                const D3DXVECTOR3* p2, const D3DXVECTOR3* p3, float s) {
  auto component = [s](float a, float b, float c, float d) {
    // Catmull-Rom passes through p1 at s = 0 (0.5 * 2b) and through p2 at s = 1, because the a, b
    // and d terms cancel and leave 0.5 * 2c.
    return 0.5f * (2.0f * b + (c - a) * s + (2.0f * a - 5.0f * b + 4.0f * c - d) * s * s +
                   (d - 3.0f * c + 3.0f * b - a) * s * s * s);
  };
  *out = D3DXVECTOR3(component(p0->x, p1->x, p2->x, p3->x), component(p0->y, p1->y, p2->y, p3->y),
                     component(p0->z, p1->z, p2->z, p3->z));
  return out;
}

D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  // The vector is treated as a point with w = 1, so translation applies and w is returned
  // unnormalised.
  const D3DXVECTOR4 point(*v, 1.0f);
  return D3DXVec4Transform(out, &point, m);
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v,
                                    const D3DXMATRIX* m) {
  D3DXVECTOR4 r;
  D3DXVec3Transform(&r, v, m);
  *out = D3DXVECTOR3(r.x / r.w, r.y / r.w, r.z / r.w);
  return out;
}

D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v,
                                     const D3DXMATRIX* m) {
  // Only the upper 3x3 block is used, with no translation and no w, as suits directions.
  const D3DXVECTOR3 r(m->m[0][0] * v->x + m->m[1][0] * v->y + m->m[2][0] * v->z,
                      m->m[0][1] * v->x + m->m[1][1] * v->y + m->m[2][1] * v->z,
                      m->m[0][2] * v->x + m->m[1][2] * v->y + m->m[2][2] * v->z);
  *out = r;
  return out;
}

namespace {

// World * view * projection, each factor optional.
D3DXMATRIX combinedTransform(const D3DXMATRIX* projection, const D3DXMATRIX* view,
                             const D3DXMATRIX* world) {
  D3DXMATRIX combined;
  // Starting from the identity lets any factor be null and skipped. In the row-vector convention
  // the product applies world first, then view, then projection.
  D3DXMatrixIdentity(&combined);
  if (world) D3DXMatrixMultiply(&combined, &combined, world);
  if (view) D3DXMatrixMultiply(&combined, &combined, view);
  if (projection) D3DXMatrixMultiply(&combined, &combined, projection);
  return combined;
}

}  // namespace

D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v,
                             const D3DVIEWPORT9* viewport, const D3DXMATRIX* projection,
                             const D3DXMATRIX* view, const D3DXMATRIX* world) {
  const D3DXMATRIX combined = combinedTransform(projection, view, world);
  D3DXVECTOR3 p;
  D3DXVec3TransformCoord(&p, v, &combined);
  if (viewport) {
    // This maps normalised device coordinates to pixels, with y flipped so that +1 is the top
    // edge. For example, X = 0, Width = 640 and p.x = 0 give 320.
    p.x = static_cast<float>(viewport->X) + (1.0f + p.x) * static_cast<float>(viewport->Width) / 2.0f;
    p.y = static_cast<float>(viewport->Y) + (1.0f - p.y) * static_cast<float>(viewport->Height) / 2.0f;
    // Depth in [0, 1] is mapped linearly onto [MinZ, MaxZ].
    p.z = viewport->MinZ + p.z * (viewport->MaxZ - viewport->MinZ);
  }
  *out = p;
  return out;
}

D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v,
                               const D3DVIEWPORT9* viewport, const D3DXMATRIX* projection,
                               const D3DXMATRIX* view, const D3DXMATRIX* world) {
  D3DXMATRIX combined = combinedTransform(projection, view, world);
  // The inverse is taken in place; the determinant is not requested.
  D3DXMatrixInverse(&combined, nullptr, &combined);
  D3DXVECTOR3 p = *v;
  if (viewport) {
    // These steps undo the viewport mapping of D3DXVec3Project in reverse order, before the
    // inverse matrix. For example, x = 320 with X = 0 and Width = 640 gives 0.
    p.x = 2.0f * (p.x - static_cast<float>(viewport->X)) / static_cast<float>(viewport->Width) - 1.0f;
    p.y = 1.0f - 2.0f * (p.y - static_cast<float>(viewport->Y)) / static_cast<float>(viewport->Height);
    p.z = (p.z - viewport->MinZ) / (viewport->MaxZ - viewport->MinZ);
  }
  return D3DXVec3TransformCoord(out, &p, &combined);
}

// ---- 4-component ----------------------------------------------------------------------------

float D3DXVec4Dot(const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

float D3DXVec4Length(const D3DXVECTOR4* v) { return sqrtf(D3DXVec4Dot(v, v)); }

D3DXVECTOR4* D3DXVec4Normalize(D3DXVECTOR4* out, const D3DXVECTOR4* v) {
  // The length includes w, so all four components are scaled together.
  const float length = D3DXVec4Length(v);
  *out = D3DXVECTOR4(v->x / length, v->y / length, v->z / length, v->w / length);
  return out;
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m) {
  // The row vector is multiplied by the matrix, one column per output. Working in a temporary lets
  // out alias v.
  D3DXVECTOR4 r;
  r.x = m->m[0][0] * v->x + m->m[1][0] * v->y + m->m[2][0] * v->z + m->m[3][0] * v->w;
  r.y = m->m[0][1] * v->x + m->m[1][1] * v->y + m->m[2][1] * v->z + m->m[3][1] * v->w;
  r.z = m->m[0][2] * v->x + m->m[1][2] * v->y + m->m[2][2] * v->z + m->m[3][2] * v->w;
  r.w = m->m[0][3] * v->x + m->m[1][3] * v->y + m->m[2][3] * v->z + m->m[3][3] * v->w;
  *out = r;
  return out;
}
