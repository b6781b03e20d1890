// The spherical-harmonic functions against the published reference values, and the analytic
// lights against projections integrated here numerically from their definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/math/d3dx_sh.h"
#include "tests/platform/math/ulps.h"

namespace {

// Returns count values offset, offset + step, and so on. The default of 64 covers order 8, since 8
// · 8 = 64.
std::vector<float> ramp(float offset, float step = 1.0f, int count = 64) {
  std::vector<float> values(count);
  for (int i = 0; i < count; ++i) values[i] = offset + step * static_cast<float>(i);
  return values;
}

void expectNear(const float* actual, const float* expected, int count, float tolerance) {
  for (int i = 0; i < count; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "index " << i;
}

// The SH projection of a constant radiance of 1 inside the cap of half-angle `angle` around
// the unit vector `axis`, by the midpoint rule in the cap's own polar coordinates.
std::vector<double> projectCap(const D3DXVECTOR3& axis, double angle, UINT order) {
  // Builds an orthonormal frame around the unit axis. The helper is the x axis unless the axis
  // lies within |x| ≥ 0.9 of it, so the cross product never collapses. w = axis × u is unit length
  // because axis and u are perpendicular unit vectors.
  D3DXVECTOR3 u, w;
  const D3DXVECTOR3 helper = std::fabs(axis.x) < 0.9f ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(0, 1, 0);
  D3DXVec3Cross(&u, &axis, &helper);
  D3DXVec3Normalize(&u, &u);
  D3DXVec3Cross(&w, &axis, &u);
  std::vector<double> result(order * order, 0.0);
  // 400 × 400 midpoint cells over theta in [0, angle] and phi in [0, 2pi). The basis buffer holds
  // up to order 6, which is 36 values.
  const int rings = 400, sectors = 400;
  float basis[36];
  for (int r = 0; r < rings; ++r) {
    const double theta = (r + 0.5) * angle / rings;
    for (int s = 0; s < sectors; ++s) {
      const double phi = (s + 0.5) * 2.0 * M_PI / sectors;
      const double a = std::cos(theta), b = std::sin(theta) * std::cos(phi),
                   c = std::sin(theta) * std::sin(phi);
      const D3DXVECTOR3 d(static_cast<float>(a * axis.x + b * u.x + c * w.x),
                          static_cast<float>(a * axis.y + b * u.y + c * w.y),
                          static_cast<float>(a * axis.z + b * u.z + c * w.z));
      D3DXSHEvalDirection(basis, order, &d);
      // Each cell contributes with the solid-angle element sin(theta) dtheta dphi. Sums accumulate
      // in double to limit rounding across the 160000 cells.
      const double area = std::sin(theta) * (angle / rings) * (2.0 * M_PI / sectors);
      for (UINT i = 0; i < order * order; ++i) result[i] += basis[i] * area;
    }
  }
  return result;
}

TEST(ShEvalDirection, MatchesTheReferenceAndLeavesInvalidOrdersAlone) {
  const D3DXVECTOR3 dir(1, 2, 3);
  float out[40];
  for (float& f : out) f = 7.0f;
  // The buffer is prefilled with 7. Order 6 writes exactly 36 values, so out[36] must still read
  // 7.
  D3DXSHEvalDirection(out, 6, &dir);
  expectFloats(out,
               {2.82094806e-01f, -9.77205038e-01f, 1.46580756e+00f, -4.88602519e-01f,
                2.18509698e+00f, -6.55529118e+00f, 8.20018101e+00f, -3.27764559e+00f,
                -1.63882279e+00f, 1.18008721e+00f, 1.73436680e+01f, -4.02200317e+01f,
                4.70202179e+01f, -2.01100159e+01f, -1.30077515e+01f, 6.49047947e+00f,
                -1.50200577e+01f, 1.06207848e+01f, 1.17325661e+02f, -2.40856750e+02f,
                2.71657288e+02f, -1.20428375e+02f, -8.79942474e+01f, 5.84143143e+01f,
                -4.38084984e+00f, 2.49425201e+01f, -1.49447693e+02f, 7.82781296e+01f,
                7.47791748e+02f, -1.42768787e+03f, 1.57461914e+03f, -7.13843933e+02f,
                -5.60843811e+02f, 4.30529724e+02f, -4.35889091e+01f, -2.69116650e+01f},
               2);
  EXPECT_EQ(out[36], 7.0f);

  // Orders outside 2..6 write nothing. Order 2 below writes only its four values, leaving
  // order2[4] untouched.
  for (UINT order : {0u, 1u, 7u}) {
    float untouched[4] = {7, 7, 7, 7};
    D3DXSHEvalDirection(untouched, order, &dir);
    EXPECT_EQ(untouched[0], 7.0f) << "order " << order;
  }
  float order2[9];
  for (float& f : order2) f = 7.0f;
  D3DXSHEvalDirection(order2, 2, &dir);
  EXPECT_EQ(order2[4], 7.0f);
}

TEST(ShArithmetic, DotAddAndScaleCoverOrderSquaredEntries) {
  const std::vector<float> a = ramp(1.0f), b = ramp(0.5f);
  const float dots[] = {0.5f, 0.5f, 25.0f, 262.5f, 1428.0f, 5362.5f, 15873.0f, 39812.5f};
  // With a[i] = i + 1 and b[i] = i + 0.5, order 2 gives 1·0.5 + 2·1.5 + 3·2.5 + 4·3.5 = 25. Orders
  // 0 and 1 both give 0.5, one product each.
  for (UINT order = 0; order < 8; ++order) EXPECT_FLOAT_EQ(D3DXSHDot(order, a.data(), b.data()), dots[order]);

  std::vector<float> out(64, -1.0f);
  // Order 7 writes 49 entries, so out[49] keeps its −1.
  D3DXSHAdd(out.data(), 7, a.data(), b.data());
  EXPECT_EQ(out[48], a[48] + b[48]);
  EXPECT_EQ(out[49], -1.0f);
  // Order 3 writes 9 entries: out[8] = a[8] · 2 = 9 · 2 = 18, while out[9] keeps the sum written
  // by Add.
  D3DXSHScale(out.data(), 3, a.data(), 2.0f);
  EXPECT_EQ(out[8], 18.0f);
  EXPECT_EQ(out[9], a[9] + b[9]);
}

TEST(ShMultiply, MatchesTheReferenceAndAllowsAnAliasedOutput) {
  std::vector<float> a(36), b(36);
  for (int i = 0; i < 36; ++i) {
    a[i] = 1.0f + i / 100.0f;
    b[i] = 3.0f - i / 100.0f;
  }
  float out[36];
  D3DXSHMultiply2(out, a.data(), b.data());
  expectFloats(out, {3.41859412f, 1.69821072f, 1.70385253f, 1.70949447f}, 2);
  D3DXSHMultiply3(out, a.data(), b.data());
  expectFloats(out,
               {7.81391382f, 2.25605774f, 5.94839954f, 4.97089481f, 2.89985824f, 3.59894633f,
                1.72657156f, 5.57353783f, 0.622063160f},
               4);
  // The product with the constant function 1 (coefficient 2 sqrt(pi)) is the function itself.
  std::vector<float> one(36, 0.0f);
  // The first basis value is 1 / (2 sqrt(pi)) = 0.282095 (compare the EvalDirection reference), so
  // the constant 1 has coefficient 2 sqrt(pi).
  one[0] = 2.0f * sqrtf(D3DX_PI);
  D3DXSHMultiply6(out, one.data(), a.data());
  expectNear(out, a.data(), 36, 1e-5f);

  float expected[36];
  D3DXSHMultiply4(expected, a.data(), b.data());
  std::vector<float> aliased = a;
  // Writing into the first input must give exactly the same numbers as writing into a separate
  // buffer.
  D3DXSHMultiply4(aliased.data(), aliased.data(), b.data());
  expectNear(aliased.data(), expected, 16, 0.0f);
}

TEST(ShRotate, MatchesTheReferenceForOrderThree) {
  const std::vector<float> in = ramp(1.01f);
  struct Case {
    D3DXMATRIX matrix;
    std::initializer_list<float> expected;
  };
  D3DXMATRIX x, z, ypr;
  D3DXMatrixRotationX(&x, -D3DX_PI / 2.0f);
  D3DXMatrixRotationZ(&z, D3DX_PI / 6.0f);
  D3DXMatrixRotationYawPitchRoll(&ypr, D3DX_PI / 3.0f, D3DX_PI / 4.0f, D3DX_PI / 5.0f);
  // Band 0 does not change under rotation, so every expected list starts with 1.01. The tolerance
  // is wide, 4096 ulps.
  const Case cases[] = {
      {x, {1.01f, -3.01f, 2.00999975f, 4.01000023f, -8.01000023f, -6.00999928f, -11.3078899f,
           5.00999975f, -1.56583869f}},
      {z, {1.01f, 3.74571109f, 3.01f, 2.46776199f, 10.3078890f, 9.20981312f, 7.01000023f,
           3.93186355f, 0.166212186f}},
      {ypr, {1.01f, 4.94489908f, 1.44230127f, 1.62728095f, 0.219220325f, 10.5408239f,
             -9.13690281f, 2.76374960f, -7.30904531f}},
  };
  for (const Case& c : cases) {
    float out[9];
    D3DXSHRotate(out, 3, &c.matrix, in.data());
    expectFloats(out, c.expected, 4096);
    // In place gives the same numbers (the original's in-place results were not usable).
    std::vector<float> aliased = in;
    D3DXSHRotate(aliased.data(), 3, &c.matrix, aliased.data());
    expectNear(aliased.data(), out, 9, 0.0f);
  }
  float invalid[4] = {7, 7, 7, 7};
  // For order 7 only the band-0 value is copied across; the rest of the output keeps its 7s.
  D3DXSHRotate(invalid, 7, &x, in.data());
  EXPECT_EQ(invalid[0], in[0]);
  EXPECT_EQ(invalid[1], 7.0f);
}

// For each turn and each order 2..6, the rotated basis at dir must equal the basis at the turned
// direction. Rotating in place must then reproduce that result exactly.
TEST(ShRotate, TurnsEveryOrderAsTheBasisOfTheTurnedDirection) {
  D3DXMATRIX ypr, x, flip;
  D3DXMatrixRotationYawPitchRoll(&ypr, 0.7f, -1.1f, 2.3f);
  D3DXMatrixRotationX(&x, 0.4f);
  D3DXMatrixRotationY(&flip, D3DX_PI);  // a turn with |m33| = 1
  const D3DXVECTOR3 dir(0.267261f, 0.534522f, 0.801784f);
  for (const D3DXMATRIX* m : {&ypr, &x, &flip}) {
    D3DXVECTOR3 turned;
    D3DXVec3TransformNormal(&turned, &dir, m);
    for (UINT order = 2; order <= 6; ++order) {
      float in[36], expected[36], out[36];
      D3DXSHEvalDirection(in, order, &dir);
      D3DXSHEvalDirection(expected, order, &turned);
      D3DXSHRotate(out, order, m, in);
      expectNear(out, expected, order * order, 2e-5f);
      D3DXSHRotate(in, order, m, in);
      expectNear(in, out, order * order, 0.0f);
    }
  }
}

TEST(ShRotateZ, MatchesTheReferenceAndKeepsZonalTermsInPlace) {
  const std::vector<float> in = ramp(1.01f);
  float out[36];
  D3DXSHRotateZ(out, 3, D3DX_PI / 3.0f, in.data());
  // Rotating about Z leaves the entries 0, 2 and 6 (1.01, 3.01, 7.01) equal to their inputs.
  expectFloats(out,
               {1.01f, 4.47776222f, 3.01f, 0.264288902f, 5.29788828f, 9.94186401f, 7.01000023f,
                -1.19981313f, -8.84378910f},
               4096);
  std::vector<float> aliased = in;
  D3DXSHRotateZ(aliased.data(), 3, D3DX_PI / 3.0f, aliased.data());
  expectNear(aliased.data(), out, 9, 0.0f);

  // Orders below 2 are taken as 2 and above 6 as 6.
  float clamped[36];
  // Order 9 must give bit-for-bit the same 36 values as order 6.
  D3DXSHRotateZ(clamped, 9, 0.5f, in.data());
  D3DXSHRotateZ(out, 6, 0.5f, in.data());
  expectNear(clamped, out, 36, 0.0f);
}

TEST(ShLights, DirectionalLightIsTheBasisOverTheClampedCosinesIntegral) {
  const D3DXVECTOR3 dir(0, 0.6f, 0.8f);
  // s = (0.75 [+ 5/16 above order 2] [- 3/32 above order 4]) / pi.
  const float sums[] = {0, 0, 0.75f, 1.0625f, 1.0625f, 0.96875f, 0.96875f};
  // Each coefficient is the basis value at the direction times pi / s, times the channel
  // intensity: 2 for red, 0.5 for green. The third channel is null and is not written.
  for (UINT order = 2; order <= 6; ++order) {
    float r[36], g[36], basis[36];
    D3DXSHEvalDirection(basis, order, &dir);
    ASSERT_EQ(D3DXSHEvalDirectionalLight(order, &dir, 2.0f, 0.5f, 0.0f, r, g, nullptr), D3D_OK);
    for (UINT i = 0; i < order * order; ++i) {
      EXPECT_NEAR(r[i], basis[i] * D3DX_PI / sums[order] * 2.0f, 1e-5f);
      EXPECT_NEAR(g[i], basis[i] * D3DX_PI / sums[order] * 0.5f, 1e-5f);
    }
  }
  float untouched[1] = {7.0f};
  // Order 7 still returns D3D_OK but writes nothing.
  EXPECT_EQ(D3DXSHEvalDirectionalLight(7, &dir, 1, 1, 1, untouched, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(untouched[0], 7.0f);
}

TEST(ShLights, ConeLightIsTheCapsProjectionOverItsIrradiance) {
  const D3DXVECTOR3 dir(0.267261f, 0.534522f, 0.801784f);
  // The radii fall below, near and above pi/2. For example, radius 0.3 gives norm = sin²(0.3) =
  // 0.0873, while 2.5 is capped at 1.
  for (float radius : {0.3f, 1.2f, 2.5f}) {
    const std::vector<double> cap = projectCap(dir, radius, 6);
    // A surface facing the light receives pi sin^2 of the radius (at most a hemisphere).
    const float norm = radius < D3DX_PI / 2 ? sinf(radius) * sinf(radius) : 1.0f;
    float r[36], b[36];
    // Red has intensity 3, blue 1 and green is null. The tolerances 2e−3 and 1e−3 allow for the
    // error of the numeric cap projection.
    ASSERT_EQ(D3DXSHEvalConeLight(6, &dir, radius, 3.0f, 0.0f, 1.0f, r, nullptr, b), D3D_OK);
    for (int i = 0; i < 36; ++i) {
      EXPECT_NEAR(r[i], 3.0 * cap[i] / norm, 2e-3) << "radius " << radius << " index " << i;
      EXPECT_NEAR(b[i], cap[i] / norm, 1e-3) << "radius " << radius << " index " << i;
    }
  }
  float cone[9], directional[9];
  // A cone of radius 0 must match the directional light bit for bit.
  D3DXSHEvalConeLight(3, &dir, 0.0f, 1, 1, 1, cone, nullptr, nullptr);
  D3DXSHEvalDirectionalLight(3, &dir, 1, 1, 1, directional, nullptr, nullptr);
  expectNear(cone, directional, 9, 0.0f);
}

TEST(ShLights, SphericalAndHemisphereLightsHoldTheirRadiance) {
  // A sphere of radius 1 at distance 2 fills a cap of half-angle asin(1/2) = pi/6.
  const D3DXVECTOR3 position(0, 0, -2);
  const std::vector<double> cap = projectCap(D3DXVECTOR3(0, 0, -1), D3DX_PI / 6.0, 4);
  float sphere[16];
  // A radius of −1 gives the same cap as radius 1. The expected value is 2 · cap, without the
  // irradiance normalisation applied to the cone light.
  D3DXSHEvalSphericalLight(4, &position, -1.0f, 2.0f, 0, 0, sphere, nullptr, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(sphere[i], 2.0 * cap[i], 1e-3) << i;

  // Inside the sphere, or under equal top and bottom colours, the radiance is constant.
  float constant[16] = {}, inside[16], even[16];
  // A constant radiance of 0.5 has coefficient 0.5 · 2 sqrt(pi) = sqrt(pi). Radius 3 exceeds the
  // distance 2, so the origin lies inside the sphere.
  constant[0] = 2.0f * sqrtf(D3DX_PI) * 0.5f;
  D3DXSHEvalSphericalLight(4, &position, 3.0f, 0.5f, 0, 0, inside, nullptr, nullptr);
  expectNear(inside, constant, 16, 1e-5f);
  const D3DXVECTOR3 up(0, 1, 0);
  D3DXSHEvalHemisphereLight(4, &up, D3DXCOLOR(0.5f, 0, 0, 0), D3DXCOLOR(0.5f, 0, 0, 0), even,
                            nullptr, nullptr);
  expectNear(even, constant, 16, 1e-5f);

  // A top-only hemisphere keeps bands 0 and 1 of a cone as wide as a hemisphere.
  float top[16], cone[16];
  // The top is white and the bottom black. Bands 0 and 1 match a cone of radius pi/2, whose norm
  // is 1, and bands 2 and 3 come out exactly zero.
  D3DXSHEvalHemisphereLight(4, &up, D3DXCOLOR(1, 1, 1, 1), D3DXCOLOR(0, 0, 0, 0), top, nullptr,
                            nullptr);
  D3DXSHEvalConeLight(4, &up, D3DX_PI / 2.0f, 1, 1, 1, cone, nullptr, nullptr);
  expectNear(top, cone, 4, 1e-5f);
  for (int i = 4; i < 16; ++i) EXPECT_EQ(top[i], 0.0f);
}

}  // namespace
