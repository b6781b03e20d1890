// Trails: how samples are registered, the points drawn from them (interpolation, motion drift
// and turn), the tube builder's triangle counts and frame, and the draw calls through the
// recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/trails/trail_geometry.h"
#include "render/trails/trails_natives.h"
#include "tests/render/state/process_device_fixture.h"

namespace {

void expectAt(const D3DXVECTOR3& v, float x, float y, float z, const std::string& what) {
  EXPECT_NEAR(v.x, x, 1e-5f) << what;
  EXPECT_NEAR(v.y, y, 1e-5f) << what;
  EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

TEST(TrailSamples, EqualTimeMovesTheLastSampleAndAnEarlierOneStartsAfresh) {
  Trails trails;
  trails.registerTimePosition(0, 1, {1, 0, 0});
  trails.registerTimePosition(0, 2, {2, 0, 0});
  trails.registerTimePosition(0, 2, {2, 5, 0});
  trails.registerTimePosition(0, 3, {3, 0, 0});
  const auto& samples = trails.trails()[0];
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_EQ(samples[1].time, 2.0f);
  expectAt(samples[1].position, 2, 5, 0, "the second position at time 2");

  Trails restart;
  restart.registerTimePosition(0, 7, {7, 0, 0});
  restart.registerTimePosition(0, 5, {5, 0, 0});
  ASSERT_EQ(restart.trails()[0].size(), 1u);
  EXPECT_EQ(restart.trails()[0][0].time, 5.0f);
}

TEST(TrailSamples, IndexesGrowTheListAndNegativeOrWildOnesAreIgnored) {
  Trails trails;
  trails.registerTimePosition(-1, 1, {0, 0, 0});
  EXPECT_TRUE(trails.trails().empty());
  trails.registerTimePosition(3, 1, {0, 0, 0});
  ASSERT_EQ(trails.trails().size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(trails.trails()[size_t(i)].empty());
  EXPECT_EQ(trails.trails()[3].size(), 1u);
  trails.registerTimePosition(2000000000, 1, {0, 0, 0});
  EXPECT_EQ(trails.trails().size(), 4u);
  trails.erase(3);
  trails.erase(17);
  EXPECT_TRUE(trails.trails()[3].empty());
}

TEST(TrailSamples, SizeFactorIsTruncated) {
  TrailsHandle trails = newTrails();
  trailsRegisterTimePositionSizeFactor(&trails, 0, 1, vector3(0, 0, 0), 2.9f);
  EXPECT_EQ(trails->trails()[0][0].sizeFactor, 2);
  trailsRegisterTimePositionSizeFactor(&trails, 0, 1, vector3(0, 0, 0), -1.5f);
  EXPECT_EQ(trails->trails()[0][0].sizeFactor, -1);
  trailsRegisterTimePositionSizeFactor(&trails, 0, 2, vector3(0, 0, 0), 1e20f);
  EXPECT_EQ(trails->trails()[0][1].sizeFactor, 0);  // no int holds it
}

TEST(TrailPoints, InterpolatePositionsAndWidthFactorsNewestFirst) {
  Trails trails;
  trails.registerTimePositionSizeFactor(0, 0, {0, 0, 0}, 1);
  trails.registerTimePositionSizeFactor(0, 2, {2, 0, 0}, 3);
  // Step 1: t = 2 (the last sample alone), 1 (halfway), 0 would be one step too old.
  const auto lists = trails.pointsAt(2, 2, 2);
  ASSERT_EQ(lists.size(), 1u);
  expectAt(lists[0].points[0], 2, 0, 0, "newest");
  expectAt(lists[0].points[1], 1, 0, 0, "halfway");
  EXPECT_EQ(lists[0].widthFactors[0], 3.0f);
  EXPECT_EQ(lists[0].widthFactors[1], 2.0f);
  // Before the first sample: the first sample alone.
  expectAt(trails.pointsAt(-1, 2, 2)[0].points[1], 0, 0, 0, "before the first sample");
}

TEST(TrailPoints, OneSampleDriftsAndTurnsWithEachPointsAge) {
  Trails trails;
  trails.registerTimePosition(0, 0, {1, 0, 0});
  trails.registerTimePosition(1, 0, {});
  trails.erase(1);  // trails without samples give no list
  trails.setMotion({0, 1, 0}, std::numbers::pi_v<float> / 2);
  const auto lists = trails.pointsAt(10, 2, 2);
  ASSERT_EQ(lists.size(), 1u);
  expectAt(lists[0].points[0], 1, 0, 0, "age 0");
  // Age 1: drift to (1, 1, 0), then a quarter turn about y (x' = x·cos + z·sin,
  // z' = −x·sin + z·cos): (0, 1, −1).
  expectAt(lists[0].points[1], 0, 1, -1, "age 1");
}

TEST(TrailGeometry, EightMMinusTwelveTrianglesPerListOfAtLeastTwoPoints) {
  std::vector<LitTexturedVertex> out;
  std::vector<TrailPointList> lists(3);
  lists[0].points = {{0, 0, 0}, {1, 0, 0}};
  lists[1].points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 1, 1}};
  lists[2].points = {{0, 0, 0}};
  buildTrailGeometry(lists, 1.0f, true, out);
  EXPECT_EQ(out.size(), 3u * ((8 * 2 - 12) + (8 * 5 - 12)));
  for (const auto& v : out) {
    EXPECT_EQ(v.color, 0xFFFFFFFFu);
    EXPECT_NEAR(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz, 1.0f, 1e-5f);
  }
}

TEST(TrailGeometry, CrossVectorsAreSizedAndAcrossThePathAndEqualPointsRunAlongX) {
  std::vector<LitTexturedVertex> out;
  std::vector<TrailPointList> lists(1);
  lists[0].points = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  lists[0].widthFactors = {2, 2, 2};
  buildTrailGeometry(lists, 0.5f, false, out);
  // The first face's first corner belongs to point 0: 0.5 × 2 from it, across x.
  const D3DXVECTOR3 corner(out[0].x, out[0].y, out[0].z);
  EXPECT_NEAR(D3DXVec3Length(&corner), 1.0f, 1e-5f);
  EXPECT_NEAR(corner.x, 0.0f, 1e-6f);
  // The tube's outward normals are across the path too.
  for (const auto& v : out) EXPECT_NEAR(v.nx, 0.0f, 1e-6f);

  // Tapered: the last point has weight 0, so the pyramid's apex and the last point coincide.
  lists[0].points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  buildTrailGeometry(lists, 1.0f, true, out);
  for (size_t k = 3 * 8; k < out.size(); k += 3) expectAt({out[k + 1].x, out[k + 1].y, out[k + 1].z}, 2, 0, 0, "apex");
}

class TrailsDrawTest : public ProcessDeviceTest {};

TEST_F(TrailsDrawTest, DrawsOneTriangleListAndNothingForTooFewSegmentsOrNoLength) {
  TrailsHandle trails = newTrails();
  trailsRegisterTimePosition(&trails, 0, 0, vector3(0, 0, 0));
  trailsRegisterTimePosition(&trails, 0, 1, vector3(1, 0, 0));
  trailsRegisterTimePosition(&trails, 2, 1, vector3(0, 1, 0));
  trailsDraw(&trails, 0.1f, 1, 1, 1);
  trailsDraw(&trails, 0.1f, 1, 4, 0);
  EXPECT_TRUE(calls().empty());
  trailsDraw(&trails, 0.1f, 1, 4, 1);
  const Calls drawn = calls();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0], "SetFVF(0x00000152)");
  EXPECT_EQ(drawn[1], "DrawPrimitiveUP(4, 40, 36)");  // two trails of 4 points: 2 × 20
  EXPECT_EQ(drawn[2].rfind("SetTransform(256, ", 0), 0u);

  TrailsHandle empty;
  trailsDraw(&empty, 0.1f, 1, 4, 1);
  EXPECT_TRUE(calls().empty());
}

TEST_F(TrailsDrawTest, PolygonalTrailsDrawTheirPointsUntapered) {
  vectorN points;
  for (float f : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 2.f, 1.f, 0.f}) points.push_back(f);
  drawPolygonalTrails(points, 0.2f);
  EXPECT_EQ(calls(), (Calls{"SetFVF(0x00000152)", "DrawPrimitiveUP(4, 12, 36)"}));
  vectorN one;
  for (float f : {0.f, 0.f, 0.f}) one.push_back(f);
  drawPolygonalTrails(one, 0.2f);
  EXPECT_TRUE(calls().empty());
}

}  // namespace
