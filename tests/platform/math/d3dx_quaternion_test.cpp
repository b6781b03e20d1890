// Quaternion functions against the helper library's published reference values.
#include <gtest/gtest.h>

#include "tests/platform/math/ulps.h"

namespace {

// q has length exactly 11 (1 + 4 + 16 + 100 = 121), which keeps the normalize and inverse values
// exact fractions. The dot of q and t is 1·(−1111) + 2·111 + 4·(−11) + 10·1 = −923; being
// negative, it drives the slerp branch below.
const D3DXQUATERNION q(1, 2, 4, 10), r(-3, 4, -5, 7), t(-1111, 111, -11, 1);

TEST(D3DXQuaternion, SimpleOperations) {
  D3DXQUATERNION out;
  expectQuaternion(*D3DXQuaternionMultiply(&out, &q, &r), 3, 61, -32, 85, 0);
  // −3 + 8 − 20 + 70 = 55.
  EXPECT_EQ(D3DXQuaternionDot(&q, &r), 55.0f);
  EXPECT_EQ(D3DXQuaternionLength(&q), 11.0f);
  expectQuaternion(*D3DXQuaternionConjugate(&out, &q), -1, -2, -4, 10, 0);
  expectQuaternion(*D3DXQuaternionNormalize(&out, &q), 1.0f / 11, 2.0f / 11, 4.0f / 11,
                   10.0f / 11, 1);
  // The inverse is the conjugate divided by the squared length 121.
  expectQuaternion(*D3DXQuaternionInverse(&out, &q), -1.0f / 121, -2.0f / 121, -4.0f / 121,
                   10.0f / 121, 0);
}

TEST(D3DXQuaternion, RotationAxisNormalisesAndKeepsZeroAxis) {
  D3DXQUATERNION out;
  const D3DXVECTOR3 axis(2, 7, 13), zero(0, 0, 0);
  // The axis length is sqrt(222) = 14.8997, so x = 2 · sin(pi/6) / 14.8997 = 0.067116, and w =
  // cos(pi/6) = 0.866025.
  expectQuaternion(*D3DXQuaternionRotationAxis(&out, &axis, kPiBy3), 0.067116f, 0.234905f,
                   0.436251f, 0.866025f, 64);
  // A zero axis gives a zero vector part, while w is still cos(pi/6).
  expectQuaternion(*D3DXQuaternionRotationAxis(&out, &zero, kPiBy3), 0, 0, 0, 0.866025f, 8);
}

TEST(D3DXQuaternion, RotationYawPitchRoll) {
  D3DXQUATERNION out;
  expectQuaternion(
      *D3DXQuaternionRotationYawPitchRoll(&out, D3DX_PI / 4.0f, D3DX_PI / 11.0f, D3DX_PI / 3.0f),
      0.303261f, 0.262299f, 0.410073f, 0.819190f, 16);
}

// The first case has a positive trace, with w = sqrt(60 + 1) / 2 = 3.905125. The next two make m22
// and then m11 the largest diagonal entry. The last five keep m00 + m11 = 0, so the trace equals
// m22.
TEST(D3DXQuaternion, RotationMatrixTakesEveryBranch) {
  struct Case {
    float m00, m11, m22;
    float x, y, z, w;
    int ulps;
  };
  const Case cases[] = {
      {10, 20, 30, 2.368682f, 0.768221f, -0.384111f, 3.905125f, 16},
      {-10, -60, 40, 1.233905f, -0.237290f, 5.267827f, -0.284747f, 64},
      {-10, 60, -80, 0.651031f, 6.144103f, -0.203447f, 0.488273f, 8},
      {-10, 10, -0.9f, 1.709495f, 2.339872f, -0.534217f, 1.282122f, 8},
      {-10, 10, 0, 1.745743f, 2.291288f, -0.545545f, 1.309307f, 8},
      {-10, 10, 0.01f, 18.408188f, 5.970223f, -2.985111f, 0.502494f, 4},
      {-10, 10, 0.5f, 15.105186f, 4.898980f, -2.449490f, 0.612372f, 8},
      {-10, 10, 2, 10.680980f, 3.464102f, -1.732051f, 0.866025f, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.m00 << ", " << c.m11 << ", " << c.m22);
    const D3DXMATRIX m(c.m00, 5, 7, 8, 11, c.m11, 16, 33, 19, -21, c.m22, 43, 2, 3, -4, 48);
    D3DXQUATERNION out;
    expectQuaternion(*D3DXQuaternionRotationMatrix(&out, &m), c.x, c.y, c.z, c.w, c.ulps);
  }
}

// The axis comes back without being rescaled to unit length. The angle is 2 acos(w) = 2
// acos(10/22) = 2.197869.
TEST(D3DXQuaternion, ToAxisAngleKeepsAxisAsIs) {
  D3DXVECTOR3 axis;
  float angle = 0.0f;
  const D3DXQUATERNION scaled(1.0f / 22, 2.0f / 22, 4.0f / 22, 10.0f / 22);
  D3DXQuaternionToAxisAngle(&scaled, &axis, &angle);
  expectVector(axis, 1.0f / 22, 2.0f / 22, 4.0f / 22, 0);
  EXPECT_TRUE(withinUlps(angle, 2.197869f, 1));
  const D3DXQUATERNION zero(0, 0, 0, 0);
  // The zero quaternion gives a zero axis and 2 acos(0) = pi, which rounds to the float
  // 3.14159274.
  D3DXQuaternionToAxisAngle(&zero, &axis, &angle);
  expectVector(axis, 0, 0, 0, 0);
  EXPECT_EQ(angle, 3.14159274f);
}

TEST(D3DXQuaternion, SlerpBranches) {
  D3DXQUATERNION out;
  // Nearly parallel (dot 55): linear weights.
  expectQuaternion(*D3DXQuaternionSlerp(&out, &q, &r, 0.3f), -0.2f, 2.6f, 1.3f, 9.1f, 4);
  // Negative dot: interpolates towards the negated second quaternion.
  expectQuaternion(*D3DXQuaternionSlerp(&out, &q, &t, 0.3f), 334, -31.9f, 6.1f, 6.7f, 2);
  // The dot here is 0.7, and the expected result differs from the linear mix (0.22, 0.32, 0.42,
  // 0.52), so the spherical weights are in use.
  const D3DXQUATERNION a(0.1f, 0.2f, 0.3f, 0.4f), b(0.5f, 0.6f, 0.7f, 0.8f);
  expectQuaternion(*D3DXQuaternionSlerp(&out, &a, &b, 0.3f), 0.239485f, 0.346580f, 0.453676f,
                   0.560772f, 32);
}

}  // namespace
