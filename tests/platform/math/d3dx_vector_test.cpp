// Vector functions against the helper library's published reference values.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/d3d9_types.h"
#include "tests/platform/math/ulps.h"

namespace {

// Shared operands for the Vec3 tests; the expected values below are traced from these, e.g. u has
// length 11 because 81 + 36 + 4 = 121.
const D3DXVECTOR3 u(9, 6, 2), v(2, -3, -4), w(3, -5, 7), x(4, 1, 11);

TEST(D3DXVec3, InlineHelpersAreExact) {
  D3DXVECTOR3 r;
  D3DXVec3Cross(&r, &u, &v);
  // The last argument of expectVector is the tolerance in ulps, so 0 demands the exact float:
  // (9,6,2) x (2,-3,-4) = (6*-4 - 2*-3, 2*2 - 9*-4, 9*-3 - 6*2) = (-18, 40, -39).
  expectVector(r, -18, 40, -39, 0);
  // This passes only if every component is computed before r is written: (-18,40,-39) x (2,-3,-4)
  // = (-277, -150, -26).
  D3DXVec3Cross(&r, &r, &v);  // output aliases an input
  expectVector(r, -277, -150, -26, 0);
  EXPECT_EQ(D3DXVec3Dot(&u, &v), -8.0f);
  EXPECT_EQ(D3DXVec3Length(&u), 11.0f);
  EXPECT_EQ(D3DXVec3LengthSq(&u), 121.0f);
  // A factor outside [0, 1] extrapolates: x = 9 + -6.5 * (2 - 9) = 54.5.
  expectVector(*D3DXVec3Lerp(&r, &u, &v, -6.5f), 54.5f, 64.5f, 41, 0);
  expectVector(*D3DXVec3Maximize(&r, &u, &v), 9, 6, 2, 0);
  expectVector(*D3DXVec3Minimize(&r, &u, &v), 2, -3, -4, 0);
  expectVector(*D3DXVec3Scale(&r, &u, -6.5f), -58.5f, -39, -13, 0);
}

TEST(D3DXVec3, NormalizeDividesByLengthAndKeepsZero) {
  D3DXVECTOR3 r;
  expectVector(*D3DXVec3Normalize(&r, &u), 9.0f / 11, 6.0f / 11, 2.0f / 11, 1);
  const D3DXVECTOR3 zero(0, 0, 0);
  // The zero vector comes back as zero. orderedBits maps both -0 and +0 to 0, so either sign
  // passes even at 0 ulps.
  expectVector(*D3DXVec3Normalize(&r, &zero), 0, 0, 0, 0);
}

TEST(D3DXVec3, SplinesMatchReference) {
  D3DXVECTOR3 r;
  // The arguments go as position, tangent, position, tangent, so u and w are the end points and v
  // and x are their tangents. s = -6.5 evaluates the curve far outside its segment.
  expectVector(*D3DXVec3Hermite(&r, &u, &v, &w, &x, -6.5f), -6045.75f, -6650, 1358.875f, 0);
  expectVector(*D3DXVec3CatmullRom(&r, &u, &v, &w, &x, -6.5f), 1458, 22.1875f, 4141.375f, 0);
}

TEST(D3DXVec3, TransformsMatchReference) {
  D3DXVECTOR4 r4;
  // The row vector (9,6,2,1) is multiplied by kMatrixM16, whose rows are 1..4, 5..8, 9..12 and
  // 13..16: x = 9 + 30 + 18 + 13 = 70.
  D3DXVec3Transform(&r4, &u, &kMatrixM16);
  expectFloats(&r4.x, {70, 88, 106, 124}, 0);
  D3DXVECTOR3 r;
  // This is the same product divided by its w of 124.
  expectVector(*D3DXVec3TransformCoord(&r, &u, &kMatrixM16), 70.0f / 124, 88.0f / 124,
               106.0f / 124, 1);
  // The translation row is left out: 70 - 13 = 57, 88 - 14 = 74, 106 - 15 = 91.
  expectVector(*D3DXVec3TransformNormal(&r, &u, &kMatrixM16), 57, 74, 91, 0);
  const D3DXVECTOR4 p(1, 2, 4, 10);
  D3DXVec4Transform(&r4, &p, &kMatrixM16);
  expectFloats(&r4.x, {177, 194, 211, 228}, 0);
  const D3DXVECTOR2 p2(3, 4);
  // The 2D point is taken as (3, 4, 0, 1), so x = 3 + 20 + 13 = 36.
  D3DXVec2Transform(&r4, &p2, &kMatrixM16);
  expectFloats(&r4.x, {36, 44, 52, 60}, 0);
}

class D3DXVec3ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The aspect 20/17 equals the viewport's 800/680.
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4.0f, 20.0f / 17.0f, 1.0f, 1000.0f);
  }
  // The fields are X, Y, Width, Height, MinZ and MaxZ.
  D3DVIEWPORT9 viewport{10, 5, 800, 680, 0.2f, 0.9f};
  D3DXMATRIX projection;
  D3DXMATRIX view{10, 5, 7, 8, 11, 20, 16, 33, 19, -21, 30, 43, 2, 3, -4, -40};
  D3DXMATRIX world{21, 2, 3, 4, 5, 23, 7, 8, -8, -7, 25, -5, -4, -3, -2, 27};
};

TEST_F(D3DXVec3ProjectTest, ProjectMatchesReference) {
  D3DXVECTOR3 r;
  expectVector(*D3DXVec3Project(&r, &u, &viewport, &projection, &view, &world), 1135.721924f,
               147.086914f, 0.153412f, 32);
  // Null matrices act as identity, so only the viewport applies: x = 10 + (1 + 9) * 400 = 4010, y
  // = 5 + (1 - 6) * 340 = -1695, z = 0.2 + 2 * 0.7 = 1.6.
  expectVector(*D3DXVec3Project(&r, &u, &viewport, nullptr, nullptr, nullptr), 4010, -1695, 1.6f,
               2);
  expectVector(*D3DXVec3Project(&r, &u, nullptr, &projection, &view, &world), 1.814305f,
               0.582097f, -0.066555f, 64);
}

TEST_F(D3DXVec3ProjectTest, UnprojectMatchesReference) {
  D3DXVECTOR3 r;
  expectVector(*D3DXVec3Unproject(&r, &u, &viewport, &projection, &view, &world), -2.913411f,
               1.593215f, 0.380724f, 16);
  // This inverts that mapping: x = (9 - 10) / 400 - 1 = -1.0025 and z = (2 - 0.2) / 0.7 =
  // 2.571429.
  expectVector(*D3DXVec3Unproject(&r, &u, &viewport, nullptr, nullptr, nullptr), -1.0025f,
               0.997059f, 2.571429f, 4);
  expectVector(*D3DXVec3Unproject(&r, &u, nullptr, &projection, &view, &world), -11.018396f,
               3.218991f, 1.380329f, 8);
}

TEST(D3DXColor, LerpModulateAndPacking) {
  const D3DXCOLOR c(0.2f, 0.75f, 0.41f, 0.93f), c1(0.6f, 0.55f, 0.23f, 0.82f),
      c2(0.3f, 0.5f, 0.76f, 0.11f);
  D3DXCOLOR r;
  // Lerp moves each channel, alpha included, by 0.3 of the gap: red = 0.2 + 0.3 * 0.4 = 0.32.
  expectFloats(&D3DXColorLerp(&r, &c, &c1, 0.3f)->r, {0.32f, 0.69f, 0.356f, 0.897f}, 0);
  expectFloats(&D3DXColorModulate(&r, &c1, &c2)->r, {0.18f, 0.275f, 0.1748f, 0.0902f}, 0);
  // Packing rounds and saturates; unpacking scales each byte by 1/255.
  EXPECT_EQ(static_cast<DWORD>(D3DXCOLOR(1.5f, -0.2f, 0.5f, 1.0f)), 0xFFFF0080u);
  // The bytes read as alpha 0x80, red 0xFF, green 0x00 and blue 0x33. One ulp allows for the
  // division by 255.
  const D3DXCOLOR unpacked(DWORD{0x80FF0033});
  expectFloats(&unpacked.r, {1.0f, 0.0f, 0x33 / 255.0f, 0x80 / 255.0f}, 1);
}

TEST(D3DXPlane, FunctionsMatchReference) {
  const D3DXPLANE p(-3, -1, 4, 7);
  const D3DXVECTOR3 point(2, 5, -6);
  // DotCoord includes d: -6 - 5 - 24 + 7 = -28. DotNormal leaves d out, giving -35.
  EXPECT_EQ(D3DXPlaneDotCoord(&p, &point), -28.0f);
  EXPECT_EQ(D3DXPlaneDotNormal(&p, &point), -35.0f);
  D3DXPLANE r;
  const float root26 = sqrtf(26.0f);
  // All four coefficients are divided by the length of the normal (a, b, c), which is sqrt(9 + 1 +
  // 16).
  expectFloats(&D3DXPlaneNormalize(&r, &p)->a, {-3 / root26, -1 / root26, 4 / root26, 7 / root26},
               2);
  const D3DXVECTOR3 pt(11, 13, 15), n(17, 31, 24);
  // d = -(n . pt) = -(187 + 403 + 360) = -950.
  expectFloats(&D3DXPlaneFromPointNormal(&r, &pt, &n)->a, {17, 31, 24, -950}, 0);
  // The plane is multiplied as a row vector by kMatrixA as given: a = -30 - 11 + 76 + 14 = 49.
  expectFloats(&D3DXPlaneTransform(&r, &p, &kMatrixA)->a, {49, -98, 55, -165}, 0);
}

}  // namespace
