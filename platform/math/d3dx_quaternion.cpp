// Quaternion operators and functions of the graphics helper library: (x, y, z) vector part,
// w scalar part last; products in the library's order (rotation a, then rotation b).
#include <cmath>

#include "platform/math/d3dx_math.h"

// ---- operators ------------------------------------------------------------------------------

D3DXQUATERNION& D3DXQUATERNION::operator+=(const D3DXQUATERNION& q) { return *this = *this + q; }
// The compound forms assign back the result of the matching binary operator.
D3DXQUATERNION& D3DXQUATERNION::operator-=(const D3DXQUATERNION& q) { return *this = *this - q; }
D3DXQUATERNION& D3DXQUATERNION::operator*=(const D3DXQUATERNION& q) { return *this = *this * q; }
D3DXQUATERNION& D3DXQUATERNION::operator*=(float f) { return *this = *this * f; }
D3DXQUATERNION& D3DXQUATERNION::operator/=(float f) { return *this = *this / f; }
D3DXQUATERNION D3DXQUATERNION::operator+(const D3DXQUATERNION& q) const {
  return {x + q.x, y + q.y, z + q.z, w + q.w};
}
D3DXQUATERNION D3DXQUATERNION::operator-(const D3DXQUATERNION& q) const {
  return {x - q.x, y - q.y, z - q.z, w - q.w};
}
// Goes through D3DXQuaternionMultiply, so a * b means rotation a followed by rotation b.
D3DXQUATERNION D3DXQUATERNION::operator*(const D3DXQUATERNION& q) const {
  D3DXQUATERNION r;
  D3DXQuaternionMultiply(&r, this, &q);
  return r;
}
D3DXQUATERNION D3DXQUATERNION::operator*(float f) const { return {x * f, y * f, z * f, w * f}; }
// Multiplies every component by the reciprocal.
D3DXQUATERNION D3DXQUATERNION::operator/(float f) const { return *this * (1.0f / f); }

// ---- functions ------------------------------------------------------------------------------

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out) {
  *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
  return out;
}

float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

float D3DXQuaternionLength(const D3DXQUATERNION* q) { return sqrtf(D3DXQuaternionDot(q, q)); }

// Negating the vector part gives the inverse rotation for a unit quaternion.
D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
  *out = D3DXQUATERNION(-q->x, -q->y, -q->z, q->w);
  return out;
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
  // Divides each component by the length, giving a unit quaternion for the same rotation.
  const float length = D3DXQuaternionLength(q);
  *out = D3DXQUATERNION(q->x / length, q->y / length, q->z / length, q->w / length);
  return out;
}

D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
  // Returns the conjugate over the squared length, so q times it is the identity for any nonzero
  // q. (0,0,0,2) gives (0,0,0,0.5).
  const float lengthSq = D3DXQuaternionDot(q, q);
  *out = D3DXQUATERNION(-q->x / lengthSq, -q->y / lengthSq, -q->z / lengthSq, q->w / lengthSq);
  return out;
}

D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a,
                                       const D3DXQUATERNION* b) {
  // This is the Hamilton product b times a, which gives the library's order of a then b. The local
  // r lets out alias a or b. An identity a returns b.
  const D3DXQUATERNION r(b->w * a->x + b->x * a->w + b->y * a->z - b->z * a->y,
                         b->w * a->y - b->x * a->z + b->y * a->w + b->z * a->x,
                         b->w * a->z + b->x * a->y - b->y * a->x + b->z * a->w,
                         b->w * a->w - b->x * a->x - b->y * a->y - b->z * a->z);
  *out = r;
  return out;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis,
                                           float angle) {
  D3DXVECTOR3 n;
  // The axis is normalised into a copy and the half angle is used. Axis (0,0,2) with angle pi
  // gives (0,0,1,0).
  D3DXVec3Normalize(&n, axis);
  const float s = sinf(angle / 2.0f);
  *out = D3DXQUATERNION(s * n.x, s * n.y, s * n.z, cosf(angle / 2.0f));
  return out;
}

D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw,
                                                   float pitch, float roll) {
  // Equals the Hamilton product yaw(y) * pitch(x) * roll(z), so roll applies first, in the same
  // order as D3DXMatrixRotationYawPitchRoll. All zeros give (0,0,0,1).
  const float sy = sinf(yaw / 2.0f), cy = cosf(yaw / 2.0f);
  const float sp = sinf(pitch / 2.0f), cp = cosf(pitch / 2.0f);
  const float sr = sinf(roll / 2.0f), cr = cosf(roll / 2.0f);
  *out = D3DXQUATERNION(sy * cp * sr + cy * sp * cr, sy * cp * cr - cy * sp * sr,
                        cy * cp * sr - sy * sp * cr, cy * cp * cr + sy * sp * sr);
  return out;
}

D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* matrix) {
  const auto& m = matrix->m;
  // For a unit rotation this is 4w². When the diagonal sum is positive, w is large enough to
  // divide by. The identity gives s = 4, w = 1 and x = y = z = 0.
  const float trace = m[0][0] + m[1][1] + m[2][2] + 1.0f;
  if (trace > 1.0f) {
    const float s = 2.0f * sqrtf(trace);
    *out = D3DXQUATERNION((m[1][2] - m[2][1]) / s, (m[2][0] - m[0][2]) / s,
                          (m[0][1] - m[1][0]) / s, 0.25f * s);
    return out;
  }
  // Otherwise, the largest diagonal entry picks the largest of x, y and z to solve for first, and
  // ties keep the earlier axis. For a half turn about z (diagonal -1,-1,1), s = 4, z = 1 and w =
  // 0.
  int largest = 0;
  if (m[1][1] > m[largest][largest]) largest = 1;
  if (m[2][2] > m[largest][largest]) largest = 2;
  float s;
  switch (largest) {
    case 0:
      s = 2.0f * sqrtf(1.0f + m[0][0] - m[1][1] - m[2][2]);
      *out = D3DXQUATERNION(0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s,
                            (m[1][2] - m[2][1]) / s);
      break;
    case 1:
      s = 2.0f * sqrtf(1.0f + m[1][1] - m[0][0] - m[2][2]);
      *out = D3DXQUATERNION((m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s,
                            (m[2][0] - m[0][2]) / s);
      break;
    default:
      s = 2.0f * sqrtf(1.0f + m[2][2] - m[0][0] - m[1][1]);
      *out = D3DXQUATERNION((m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s,
                            (m[0][1] - m[1][0]) / s);
      break;
  }
  return out;
}

void D3DXQuaternionToAxisAngle(const D3DXQUATERNION* q, D3DXVECTOR3* axis, float* angle) {
  // The axis is the vector part as is, of length sin(angle/2) for a unit q, not normalised. Either
  // output may be null.
  if (axis) *axis = D3DXVECTOR3(q->x, q->y, q->z);
  if (angle) *angle = 2.0f * acosf(q->w);
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a,
                                    const D3DXQUATERNION* b, float t) {
  // A negative dot flips b's weight, because q and -q are the same rotation, so the shorter arc is
  // taken. When the two are nearly parallel (1 - d <= 0.001), the plain weights 1 - t and t are
  // kept. Otherwise sine weights are used, and t = 0 returns a.
  float weightA = 1.0f - t;
  float weightB = t;
  float d = D3DXQuaternionDot(a, b);
  if (d < 0.0f) {
    weightB = -weightB;
    d = -d;
  }
  if (1.0f - d > 0.001f) {
    const float theta = acosf(d);
    const float sinTheta = sinf(theta);
    weightA = sinf(theta * weightA) / sinTheta;
    weightB = sinf(theta * weightB) / sinTheta;
  }
  *out = D3DXQUATERNION(weightA * a->x + weightB * b->x, weightA * a->y + weightB * b->y,
                        weightA * a->z + weightB * b->z, weightA * a->w + weightB * b->w);
  return out;
}
