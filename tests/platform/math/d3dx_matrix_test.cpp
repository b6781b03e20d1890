// Matrix functions against the helper library's published reference values.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/math/ulps.h"

namespace {

// A tolerance of 0 means every integer entry must match exactly. The operator* check just below
// must also agree bit for bit with D3DXMatrixMultiply.
TEST(D3DXMatrix, ProductTransposeAndDeterminant) {
  D3DXMATRIX r;
  expectMatrix(*D3DXMatrixMultiply(&r, &kMatrixA, &kMatrixB),
               {73, 193, -197, -77, 231, 551, -489, -169, 239, 523, -400, -116, -164, -320, 187,
                31},
               0);
  EXPECT_EQ(kMatrixA * kMatrixB, r);
  // Row i of the result is column i of kMatrixA.
  expectMatrix(*D3DXMatrixTranspose(&r, &kMatrixA),
               {10, 11, 19, 2, 5, 20, -21, 3, 7, 16, 30, -4, 8, 33, 43, -40}, 0);
  // -147888 lies below 2^24, so it is exactly representable as a float and can be compared with
  // EXPECT_EQ.
  EXPECT_EQ(D3DXMatrixDeterminant(&kMatrixA), -147888.0f);
}

// The expected entries are exact fractions whose denominators divide 147888 (for example 73944 =
// 147888 / 2), compared to within 1 ulp.
TEST(D3DXMatrix, InverseWritesDeterminantAndLeavesSingularInputAlone) {
  D3DXMATRIX r;
  float det = 0.0f;
  ASSERT_NE(D3DXMatrixInverse(&r, &det, &kMatrixA), nullptr);
  EXPECT_EQ(det, -147888.0f);
  expectMatrix(r,
               {16067.0f / 73944, -10165.0f / 147888, -2729.0f / 147888, -1631.0f / 49296,
                -565.0f / 36972, 2723.0f / 73944, -1073.0f / 73944, 289.0f / 24648,
                -389.0f / 2054, 337.0f / 4108, 181.0f / 4108, 317.0f / 4108, 163.0f / 5688,
                -101.0f / 11376, -73.0f / 11376, -127.0f / 3792},
               1);

  // kMatrixB is singular. The output is prefilled with kMatrixM16 and det with 5 so that any write
  // would show: the call must return null and leave both alone.
  D3DXMATRIX untouched = kMatrixM16;
  det = 5.0f;
  EXPECT_EQ(D3DXMatrixInverse(&untouched, &det, &kMatrixB), nullptr);
  EXPECT_EQ(untouched, kMatrixM16);
  EXPECT_EQ(det, 5.0f);
}

// At pi/3 the cosine is exactly 0.5. The positive sine sits at _23 for X, _31 for Y and _12 for Z,
// with the negated sine in the mirrored place.
TEST(D3DXMatrix, AxisRotations) {
  const float half = 0.5f, root3by2 = sqrtf(3.0f) / 2.0f;
  D3DXMATRIX r;
  expectMatrix(*D3DXMatrixRotationX(&r, kPiBy3),
               {1, 0, 0, 0, 0, half, root3by2, 0, 0, -root3by2, half, 0, 0, 0, 0, 1}, 1);
  expectMatrix(*D3DXMatrixRotationY(&r, kPiBy3),
               {half, 0, -root3by2, 0, 0, 1, 0, 0, root3by2, 0, half, 0, 0, 0, 0, 1}, 1);
  expectMatrix(*D3DXMatrixRotationZ(&r, kPiBy3),
               {half, root3by2, 0, 0, -root3by2, half, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1);
}

TEST(D3DXMatrix, RotationAxisYawPitchRollAndQuaternion) {
  D3DXMATRIX r;
  const D3DXVECTOR3 axis(1, -3, 7);
  // The diagonal sums to 2 = 1 + 2 cos(pi/3), as for a proper rotation, so the axis of length
  // sqrt(59) is normalised before use. The tolerance is 32 ulps.
  expectMatrix(*D3DXMatrixRotationAxis(&r, &axis, kPiBy3),
               {0.50847453f, 0.76380461f, 0.39756277f, 0, -0.81465209f, 0.57627118f,
                -0.065219201f, 0, -0.27891868f, -0.29071301f, 0.91525424f, 0, 0, 0, 0, 1},
               32);
  // The arguments are yaw pi/5, pitch pi/3 and roll pi/17, since 3·(pi/3)/5 = pi/5 and 3·(pi/3)/17
  // = pi/17.
  expectMatrix(*D3DXMatrixRotationYawPitchRoll(&r, 3 * kPiBy3 / 5, kPiBy3, 3 * kPiBy3 / 17),
               {0.88877726f, 0.091874748f, -0.44903678f, 0, 0.35171318f, 0.49148652f,
                0.79670501f, 0, 0.29389259f, -0.86602545f, 0.40450847f, 0, 0, 0, 0, 1},
               64);
  // The quaternion is not unit length (squared norm 187), and the integer results show it is used
  // unnormalised. For example _11 = 1 − 2(y² + z²) = 1 − 2(16 + 49) = −129.
  const D3DXQUATERNION q(1, -4, 7, -11);
  expectMatrix(*D3DXMatrixRotationQuaternion(&r, &q),
               {-129, -162, -74, 0, 146, -99, -78, 0, 102, -34, -33, 0, 0, 0, 0, 1}, 0);
}

TEST(D3DXMatrix, TranslationAndScaling) {
  D3DXMATRIX r;
  // The translation goes in the fourth row (_41 to _43).
  expectMatrix(*D3DXMatrixTranslation(&r, 0.69f, 0.53f, 4.11f),
               {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.69f, 0.53f, 4.11f, 1}, 0);
  expectMatrix(*D3DXMatrixScaling(&r, 0.69f, 0.53f, 4.11f),
               {0.69f, 0, 0, 0, 0, 0.53f, 0, 0, 0, 0, 4.11f, 0, 0, 0, 0, 1}, 0);
}

TEST(D3DXMatrix, Projections) {
  D3DXMATRIX r;
  // yScale = cot(0.2 / 2) = 9.96664 and xScale = yScale / 0.75 = 13.28886. With zn = −2.4 and zf =
  // 8.7, _33 = 8.7 / 11.1 = 0.783784 and _43 = 2.4 · 0.783784 = 1.881081.
  expectMatrix(*D3DXMatrixPerspectiveFovLH(&r, 0.2f, 0.75f, -2.4f, 8.7f),
               {13.288858f, 0, 0, 0, 0, 9.9666444f, 0, 0, 0, 0, 0.78378378f, 1, 0, 0, 1.8810811f, 0},
               4);
  // _11 = 2·zn / w = −4.8 / 0.2 = −24 and _22 = −4.8 / 0.75 = −6.4. The negative near plane flips
  // both signs.
  expectMatrix(*D3DXMatrixPerspectiveLH(&r, 0.2f, 0.75f, -2.4f, 8.7f),
               {-24, 0, 0, 0, 0, -6.4f, 0, 0, 0, 0, 0.78378378f, 1, 0, 0, 1.8810811f, 0}, 4);
  // 2 / 2.5 = 0.8, 2 / 7.4 = 0.27027, and 1 / (zf − zn) = 1 / (−6.6) = −0.151515. _43 = −zn / (zf
  // − zn) = 3.2 / −6.6 = −0.484848.
  expectMatrix(*D3DXMatrixOrthoLH(&r, 2.5f, 7.4f, -3.2f, -9.8f),
               {0.8f, 0, 0, 0, 0, 0.27027027f, 0, 0, 0, 0, -0.15151515f, 0, 0, 0, -0.48484848f, 1},
               16);
  // 2 / (r − l) = 2 / 0.55 = 3.63636 and _41 = (l + r) / (l − r) = 0.95 / −0.55 = −1.72727. With
  // near 9.3 and far −12.6, _33 = 1 / −21.9 = −0.0456621.
  expectMatrix(*D3DXMatrixOrthoOffCenterLH(&r, 0.2f, 0.75f, -2.4f, 8.7f, 9.3f, -12.6f),
               {3.6363636f, 0, 0, 0, 0, 0.18018018f, 0, 0, 0, 0, -0.045662100f, 0, -1.7272727f,
                -0.56756757f, 0.42465753f, 1},
               32);
}

TEST(D3DXMatrix, LookAtLH) {
  const D3DXVECTOR3 eye(8, -5, 5.75f), at(-2, 13, -9), up(1, -3, 7);
  D3DXMATRIX r;
  // The third column is the normalised at − eye: (−10, 18, −14.75) / 25.3291 = (−0.394803,
  // 0.710646, −0.582335).
  expectMatrix(*D3DXMatrixLookAtLH(&r, &eye, &at, &up),
               {-0.82246518f, -0.40948939f, -0.39480308f, 0, -0.55585691f, 0.43128574f,
                0.71064550f, 0, -0.12072885f, 0.80393475f, -0.58233452f, 0, 4.4946337f,
                0.80971903f, 10.060076f, 1},
               32);
}

// IsIdentity uses no epsilon: moving _11 by only 9e−6 already makes it false.
TEST(D3DXMatrix, IdentityIsComparedExactly) {
  D3DXMATRIX r;
  EXPECT_TRUE(D3DXMatrixIsIdentity(D3DXMatrixIdentity(&r)));
  r._11 = 0.000009f;
  EXPECT_FALSE(D3DXMatrixIsIdentity(&r));
}

}  // namespace
