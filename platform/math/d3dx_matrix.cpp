// Matrix operators and builders of the graphics helper library: products, inverse, rotations,
// translation, scaling, projections and the left-handed look-at, in the library's evaluation
// order (row vectors, translation in row 4).
#include <cmath>

#include "platform/math/d3dx_math.h"

// ---- operators ------------------------------------------------------------------------------

D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22,
                       float f23, float f24, float f31, float f32, float f33, float f34,
                       float f41, float f42, float f43, float f44) {
  _11 = f11; _12 = f12; _13 = f13; _14 = f14;
  _21 = f21; _22 = f22; _23 = f23; _24 = f24;
  _31 = f31; _32 = f32; _33 = f33; _34 = f34;
  _41 = f41; _42 = f42; _43 = f43; _44 = f44;
}

namespace {

// Builds a new matrix by calling operation on each entry with its row and column, so one helper
// serves negation, sums, differences, scaling and transpose. The source is only read, and the
// result is assembled in a separate local matrix.
template <class Operation>
D3DXMATRIX elementwise(const D3DXMATRIX& a, Operation operation) {
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) r.m[i][j] = operation(a.m[i][j], i, j);
  }
  return r;
}

}  // namespace

// D3DXMatrixMultiply accumulates into a local before writing out, so this can be both output and
// input. The result is this times other, which with row vectors applies other's transform after
// this one.
D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& other) {
  D3DXMatrixMultiply(this, this, &other);
  return *this;
}
// The compound forms build the result with the matching binary operator and assign it back.
D3DXMATRIX& D3DXMATRIX::operator+=(const D3DXMATRIX& other) { return *this = *this + other; }
D3DXMATRIX& D3DXMATRIX::operator-=(const D3DXMATRIX& other) { return *this = *this - other; }
D3DXMATRIX& D3DXMATRIX::operator*=(float f) { return *this = *this * f; }
D3DXMATRIX& D3DXMATRIX::operator/=(float f) { return *this = *this / f; }

D3DXMATRIX D3DXMATRIX::operator-() const {
  return elementwise(*this, [](float v, int, int) { return -v; });
}
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const {
  D3DXMATRIX r;
  D3DXMatrixMultiply(&r, this, &other);
  return r;
}
D3DXMATRIX D3DXMATRIX::operator+(const D3DXMATRIX& other) const {
  return elementwise(*this, [&](float v, int i, int j) { return v + other.m[i][j]; });
}
D3DXMATRIX D3DXMATRIX::operator-(const D3DXMATRIX& other) const {
  return elementwise(*this, [&](float v, int i, int j) { return v - other.m[i][j]; });
}
D3DXMATRIX D3DXMATRIX::operator*(float f) const {
  return elementwise(*this, [f](float v, int, int) { return v * f; });
}
// Division multiplies by the reciprocal, so one division serves all sixteen entries and the
// rounding can differ slightly from dividing each entry.
D3DXMATRIX D3DXMATRIX::operator/(float f) const { return *this * (1.0f / f); }

// Exact float comparison with no tolerance. An entry holding NaN compares unequal, so such a
// matrix is never equal to itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& other) const {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (m[i][j] != other.m[i][j]) return false;
    }
  }
  return true;
}

// ---- functions ------------------------------------------------------------------------------

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
  *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return out;
}

// Because the comparison is exact, a matrix that is the identity only up to rounding reports
// FALSE.
BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* m) {
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  return *m == identity ? TRUE : FALSE;
}

// Entry (i, j) is row i of a dotted with column j of b. The local r lets out alias a or b. For
// example, translation (1,2,3) times scaling (2,2,2) gives row 4 = (2,4,6,1): the translation is
// applied first and then scaled.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                  a->m[i][3] * b->m[3][j];
    }
  }
  *out = r;
  return out;
}

// The lambda ignores the value it is handed and reads m->m[j][i] directly. Since elementwise fills
// its own local, out may be the same matrix as m.
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
  *out = elementwise(*m, [m](float, int i, int j) { return m->m[j][i]; });
  return out;
}

namespace {

// The cofactor terms shared by the determinant and the inverse, in the library's order.
struct Cofactors {
  // v0 to v3 are the cofactors of row-0 entries 0 to 3, so the determinant is their dot product
  // with row 0.
  float v0, v1, v2, v3;
};

// v0 and v1 reuse the 2x2 minors of columns 2 and 3 (t0 to t2), and v2 and v3 reuse those of
// columns 0 and 1 (u0 to u2). Each 3x3 minor of rows 1 to 3 is expanded along its remaining
// column, with the signs alternating +, -, +, -.
Cofactors firstRowCofactors(const D3DXMATRIX& m) {
  const auto& a = m.m;
  const float t0 = a[2][2] * a[3][3] - a[2][3] * a[3][2];
  const float t1 = a[1][2] * a[3][3] - a[1][3] * a[3][2];
  const float t2 = a[1][2] * a[2][3] - a[1][3] * a[2][2];
  Cofactors c;
  c.v0 = a[1][1] * t0 - a[2][1] * t1 + a[3][1] * t2;
  c.v1 = -a[1][0] * t0 + a[2][0] * t1 - a[3][0] * t2;
  const float u0 = a[1][0] * a[2][1] - a[2][0] * a[1][1];
  const float u1 = a[1][0] * a[3][1] - a[3][0] * a[1][1];
  const float u2 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
  c.v2 = a[3][3] * u0 - a[2][3] * u1 + a[1][3] * u2;
  c.v3 = -a[3][2] * u0 + a[2][2] * u1 - a[1][2] * u2;
  return c;
}

}  // namespace

// Laplace expansion along row 0. For scaling (2,3,4), v0 = 3*4*1 = 12 and the other row-0 entries
// are zero, so the determinant is 2*12 = 24.
float D3DXMatrixDeterminant(const D3DXMATRIX* m) {
  const Cofactors c = firstRowCofactors(*m);
  return m->m[0][0] * c.v0 + m->m[0][1] * c.v1 + m->m[0][2] * c.v2 + m->m[0][3] * c.v3;
}

// The determinant is checked before anything is written. If it is exactly zero, the function
// returns null and leaves out and *determinant untouched, while very small nonzero values still
// proceed. determinant may be null.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
  const auto& a = m->m;
  const float det = D3DXMatrixDeterminant(m);
  if (det == 0.0f) return nullptr;
  if (determinant) *determinant = det;

  // Adjugate by cofactors: entry (j, i) of the inverse is cofactor (i, j) of m.
  auto minor3 = [&a](int skipRow, int skipCol) {
    // rows and cols collect the three indices other than the skipped one; for example, skipRow 1
    // gives rows {0,2,3}. The 3x3 minor is then expanded along its first row.
    int rows[3], cols[3];
    for (int i = 0, r = 0, c = 0; i < 4; ++i) {
      if (i != skipRow) rows[r++] = i;
      if (i != skipCol) cols[c++] = i;
    }
    auto e = [&](int r, int c) { return a[rows[r]][cols[c]]; };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) -
           e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
  };
  const float reciprocal = 1.0f / det;
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // The sign is (-1)^(i+j), and storing at [j][i] transposes the cofactors into the adjugate
      // before scaling by 1/det. For scaling (2,4,8), cofactor (0,0) = 32 and det = 64, so r[0][0]
      // = 0.5.
      const float sign = ((i + j) % 2 == 0) ? 1.0f : -1.0f;
      r.m[j][i] = sign * minor3(i, j) * reciprocal;
    }
  }
  *out = r;
  return out;
}

// With row vectors, y' = y c - z s and z' = y s + z c. At angle pi/2, (0,1,0) goes to (0,0,1).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
  const float c = cosf(angle), s = sinf(angle);
  *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
  return out;
}

// At angle pi/2, +x goes to (0,0,-1) and +z goes to (1,0,0).
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
  const float c = cosf(angle), s = sinf(angle);
  *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
  return out;
}

// At angle pi/2, +x goes to (0,1,0).
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) {
  const float c = cosf(angle), s = sinf(angle);
  *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return out;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle) {
  D3DXVECTOR3 n;
  D3DXVec3Normalize(&n, axis);
  const float c = cosf(angle), s = sinf(angle), t = 1.0f - c;
  *out = D3DXMATRIX(t * n.x * n.x + c, t * n.y * n.x + s * n.z, t * n.z * n.x - s * n.y, 0,
                    t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.z * n.y + s * n.x, 0,
                    t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c, 0,
                    0, 0, 0, 1);
  return out;
}

// This equals RotationZ(roll) * RotationX(pitch) * RotationY(yaw): roll first, then pitch, then
// yaw. Row 3, for instance, is (cp*sy, -sp, cp*cy). All angles zero gives the identity.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch,
                                           float roll) {
  const float sr = sinf(roll), cr = cosf(roll);
  const float sp = sinf(pitch), cp = cosf(pitch);
  const float sy = sinf(yaw), cy = cosf(yaw);
  *out = D3DXMATRIX(sr * sp * sy + cr * cy, sr * cp, sr * sp * cy - cr * sy, 0,
                    cr * sp * sy - sr * cy, cr * cp, cr * sp * cy + sr * sy, 0,
                    cp * sy, -sp, cp * cy, 0,
                    0, 0, 0, 1);
  return out;
}

// q is used as given, not normalised. q = (0, 0, sin(a/2), cos(a/2)) yields the same matrix as
// D3DXMatrixRotationZ(a).
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q) {
  const float x = q->x, y = q->y, z = q->z, w = q->w;
  *out = D3DXMATRIX(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0,
                    2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w), 0,
                    2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0,
                    0, 0, 0, 1);
  return out;
}

// Row vectors with w = 1 pick up row 4, so the origin maps to (x, y, z).
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
  D3DXMatrixIdentity(out);
  out->_41 = x;
  out->_42 = y;
  out->_43 = z;
  return out;
}

// A zero factor gives a singular matrix, which D3DXMatrixInverse returns null for.
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
  D3DXMatrixIdentity(out);
  out->_11 = sx;
  out->_22 = sy;
  out->_33 = sz;
  return out;
}

namespace {

// Both left-handed perspectives differ only in how they scale x and y.
D3DXMATRIX* perspectiveLH(D3DXMATRIX* out, float xScale, float yScale, float zn, float zf) {
  D3DXMatrixIdentity(out);
  out->m[0][0] = xScale;
  out->m[1][1] = yScale;
  out->m[2][2] = zf / (zf - zn);
  out->m[2][3] = 1.0f;
  out->m[3][2] = (zf * zn) / (zn - zf);
  out->m[3][3] = 0.0f;
  return out;
}

}  // namespace

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn,
                                       float zf) {
  // yScale is cot(fovy/2) and xScale is yScale / aspect. With fovy = pi/2 and aspect 2, yScale = 1
  // and xScale = 0.5.
  return perspectiveLH(out, 1.0f / (aspect * tanf(fovy / 2.0f)), 1.0f / tanf(fovy / 2.0f), zn,
                       zf);
}

D3DXMATRIX* D3DXMatrixPerspectiveLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
  // w and h are the view size at the near plane: x = w/2 at z = zn gives (2zn/w)*(w/2)/zn = 1.
  return perspectiveLH(out, 2.0f * zn / w, 2.0f * zn / h, zn, zf);
}

// Depth becomes (z - zn)/(zf - zn), so zn maps to 0 and zf to 1. x from -w/2 to w/2 maps to -1..1.
// Column 3 keeps its identity values, so w stays 1.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
  D3DXMatrixIdentity(out);
  out->m[0][0] = 2.0f / w;
  out->m[1][1] = 2.0f / h;
  out->m[2][2] = 1.0f / (zf - zn);
  out->m[3][2] = zn / (zn - zf);
  return out;
}

// x = l maps to -1 and x = r maps to 1. y = b maps to -1 and y = t maps to 1. For example, l = 0
// and r = 800 give m[3][0] = -1.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t,
                                       float zn, float zf) {
  D3DXMatrixIdentity(out);
  out->m[0][0] = 2.0f / (r - l);
  out->m[1][1] = 2.0f / (t - b);
  out->m[2][2] = 1.0f / (zf - zn);
  out->m[3][0] = -1.0f - 2.0f * l / (r - l);
  out->m[3][1] = 1.0f + 2.0f * t / (b - t);
  out->m[3][2] = zn / (zn - zf);
  return out;
}

// z is the unit direction from eye to at, x = up cross z, and y = z cross x. The axes become
// columns, and row 4 holds minus their dot with eye, so eye maps to the origin. For eye (0,0,-5),
// at the origin and up +y, row 4 is (0,0,5).
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
  D3DXVECTOR3 z = *at - *eye;
  D3DXVec3Normalize(&z, &z);
  D3DXVECTOR3 xUnnormalised, yUnnormalised, x, y;
  D3DXVec3Cross(&xUnnormalised, up, &z);
  D3DXVec3Cross(&yUnnormalised, &z, &xUnnormalised);
  D3DXVec3Normalize(&x, &xUnnormalised);
  D3DXVec3Normalize(&y, &yUnnormalised);
  *out = D3DXMATRIX(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0,
                    -D3DXVec3Dot(&x, eye), -D3DXVec3Dot(&y, eye), -D3DXVec3Dot(&z, eye), 1);
  return out;
}
