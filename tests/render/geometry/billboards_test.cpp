// Billboard batches, the custom billboard and the thick line: the vertices the builders make
// for a camera whose frame is derived by hand, and the draw calls through the recording device.
//
// Camera: eye at the origin looking along +z with y up, so F = (0, 0, −1), R = up × F =
// (−1, 0, 0), U = (0, 1, 0); a corner (cx, cy) of a billboard of size s at p lands at
// p − s·(cx·R + cy·U) = p + (s·cx, −s·cy, 0).
#include "render/geometry/billboards.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <numbers>

#include "render/geometry/thick_line.h"
#include "render/state/camera_state.h"
#include "tests/render/state/process_device_fixture.h"

namespace {

const D3DXVECTOR3 kEye(0, 0, 0), kTarget(0, 0, 1), kUp(0, 1, 0);

// Builds a vectorN by appending each float in order.
vectorN floats(std::initializer_list<float> values) {
  vectorN v;
  for (float f : values) v.push_back(f);
  return v;
}

D3DXMATRIX identity() {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  return m;
}

// The output vector starts empty, so its size equals the number of vertices the builder made. The
// basis comes from the same eye, target and up as the camera described above.
std::vector<ColoredTexturedVertex> build(const BillboardBatch& batch,
                                         const D3DXMATRIX& world = identity()) {
  std::vector<ColoredTexturedVertex> out;
  buildBillboardVertices(batch, world, kEye, spriteBasis(kEye, kTarget, kUp, 0, 0), out);
  return out;
}

void expectAt(const ColoredTexturedVertex& v, float x, float y, float z, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-5f) << what;
  EXPECT_NEAR(v.y, y, 1e-5f) << what;
  EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

// Corner 0 (−1, −1) gives (1 − 2, 2 + 2, 3) = (−1, 4, 3). The six vertices form two triangles that
// share the edge from corner 1 to corner 2.
TEST(BillboardVertices, SixWhiteVerticesPerPointAtTheCornersInStripOrder) {
  const vectorN points = floats({1, 2, 3});
  BillboardBatch batch;
  batch.points = &points;
  batch.size = 2.0f;
  const auto v = build(batch);
  ASSERT_EQ(v.size(), 6u);
  // Corners (−1,−1), (1,−1), (−1,1), (1,1) → (1,2,3) + (2cx, −2cy, 0); order 0, 1, 2, 3, 2, 1.
  expectAt(v[0], -1, 4, 3, "corner 0");
  expectAt(v[1], 3, 4, 3, "corner 1");
  expectAt(v[2], -1, 0, 3, "corner 2");
  expectAt(v[3], 3, 0, 3, "corner 3");
  expectAt(v[4], -1, 0, 3, "corner 2 again");
  expectAt(v[5], 3, 4, 3, "corner 1 again");
  const float uv[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 1}, {1, 0}};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(v[k].u, uv[k][0]) << k;
    EXPECT_EQ(v[k].v, uv[k][1]) << k;
    EXPECT_EQ(v[k].color, 0xFFFFFFFFu) << k;
  }
}

// With the default size the offset is (−1, +1). Point (0, 0, 1) is moved to (10, 0, 1) and lands
// at (9, 1, 1). Seven floats make only two points, so 12 vertices; no points make no vertices.
TEST(BillboardVertices, PointsGoThroughTheWorldTransformAndLeftoverFloatsAreIgnored) {
  const vectorN points = floats({0, 0, 1, 0, 0, 2, 9});  // two points and a stray float
  D3DXMATRIX world;
  D3DXMatrixTranslation(&world, 10, 0, 0);
  BillboardBatch batch;
  batch.points = &points;
  const auto v = build(batch, world);
  ASSERT_EQ(v.size(), 12u);
  expectAt(v[0], 9, 1, 1, "first point, corner 0");
  expectAt(v[6], 9, 1, 2, "second point, corner 0");
  const vectorN none;
  batch.points = &none;
  EXPECT_TRUE(build(batch).empty());
}

// With the eye at the origin, each point's distance is its z. Indexing by the bool picks input
// order 1, 3, 2 when unsorted and 3, 2, 1 when sorted.
TEST(BillboardVertices, SortDrawsFarthestFirst) {
  const vectorN points = floats({0, 0, 1, 0, 0, 3, 0, 0, 2});  // distances 1, 3, 2
  BillboardBatch batch;
  batch.points = &points;
  for (bool sort : {false, true}) {
    batch.sort = sort;
    const auto v = build(batch);
    ASSERT_EQ(v.size(), 18u);
    const float expected[2][3] = {{1, 3, 2}, {3, 2, 1}};
    for (int b = 0; b < 3; ++b) EXPECT_EQ(v[6 * b].z, expected[sort][b]) << "sort " << sort;
  }
}

// Corner 3 (1, 1) turns to (−1, 1), giving (1 − 2, 2 − 2, 3) = (−1, 0, 3).
TEST(BillboardVertices, AngleTurnsTheCornersAboutTheFacingAxis) {
  const vectorN points = floats({1, 2, 3});
  const vectorN angles = floats({std::numbers::pi_v<float> / 2});
  BillboardBatch batch;
  batch.points = &points;
  batch.angles = &angles;
  batch.size = 2.0f;
  const auto v = build(batch);
  // A quarter turn takes (x, y) to (−y, x): corner 0 (−1, −1) goes to (1, −1), where corner 1
  // was; its texture coordinate stays (0, 0).
  expectAt(v[0], 3, 4, 3, "turned corner 0");
  expectAt(v[3], -1, 0, 3, "turned corner 3");
  EXPECT_EQ(v[0].u, 0.0f);
}

// v[0] holds the cell's offset and v[3] the offset plus one cell's width. Negative values, 9 or
// more with nine cells, and 1e30 all fall back to the first cell. With two cells the scale is 1.
TEST(BillboardVertices, AtlasValuesSelectTheirCells) {
  struct Case {
    int cells;
    float value;
    float scale, du, dv;
  };
  const Case cases[] = {
      {4, 0.0f, 0.5f, 0.0f, 0.0f},           {4, 1.0f, 0.5f, 0.5f, 0.0f},
      {4, 1.0001f, 0.5f, 0.0f, 0.5f},        {4, 2.5f, 0.5f, 0.5f, 0.5f},
      {4, -3.0f, 0.5f, 0.0f, 0.0f},          {9, 4.7f, 0.33333f, 0.3333f, 0.3333f},
      {9, 2.0f, 0.33333f, 0.6666f, 0.0f},    {9, 8.9f, 0.33333f, 0.6666f, 0.6666f},
      {9, 9.0f, 0.33333f, 0.0f, 0.0f},       {9, -1.0f, 0.33333f, 0.0f, 0.0f},
      {9, 1e30f, 0.33333f, 0.0f, 0.0f},      {2, 3.0f, 1.0f, 0.0f, 0.0f},
  };
  const vectorN points = floats({0, 0, 1});
  for (const Case& c : cases) {
    const vectorN values = floats({c.value});
    BillboardBatch batch;
    batch.points = &points;
    batch.atlasCells = c.cells;
    batch.cellValues = &values;
    const auto v = build(batch);
    EXPECT_EQ(v[0].u, c.du) << c.cells << " cells, value " << c.value;
    EXPECT_EQ(v[0].v, c.dv) << c.cells << " cells, value " << c.value;
    EXPECT_EQ(v[3].u, 1.0f * c.scale + c.du) << c.cells << " cells, value " << c.value;
    EXPECT_EQ(v[3].v, 1.0f * c.scale + c.dv) << c.cells << " cells, value " << c.value;
  }
}

TEST(ThickLine, RibbonOfElevenStationsAcrossTheViewingDirection) {
  // Along x, seen along −z: side = normalize(x × (0, 0, −1)) · 0.5 = (0, 0.5, 0).
  const auto v = thickLineVertices({0, 0, 0}, {1, 0, 0}, 0.5f, {0, 0, -1});
  // Eleven stations, t = 0, 0.1, …, 1, each giving a minus-side and a plus-side vertex.
  for (int i = 0; i <= 10; ++i) {
    const float t = float(i) / 10.0f;
    expectAt(v[2 * i], t, -0.5f, 0, "minus side");
    expectAt(v[2 * i + 1], t, 0.5f, 0, "plus side");
    EXPECT_EQ(v[2 * i].u, t);
    EXPECT_EQ(v[2 * i + 1].v, t);
  }
}

// Points the shared cameraState at the hand-derived frame so the draw functions face the same way
// as the builders. TearDown restores the camera and zeroes the fudge angles so no global state
// leaks into other tests.
class BillboardDrawTest : public ProcessDeviceTest {
 protected:
  void SetUp() override {
    ProcessDeviceTest::SetUp();
    saved = cameraState;
    cameraState.position = kEye;
    cameraState.target = kTarget;
    cameraState.up = kUp;
  }
  void TearDown() override {
    cameraState = saved;
    setBillboardFudgeFactor(0, 0);
    ProcessDeviceTest::TearDown();
  }
  CameraState saved;
};

// Formats the matrix as the recording device logs it: state 256 is D3DTS_WORLD, and the sixteen
// entries are written row by row with %g.
std::string setWorld(const D3DXMATRIX& m) {
  std::string text = "SetTransform(256, [";
  for (int i = 0; i < 16; ++i) {
    if (i) text += ' ';
    char number[32];
    std::snprintf(number, sizeof number, "%g", m.m[i / 4][i % 4]);
    text += number;
  }
  return text + "])";
}

TEST_F(BillboardDrawTest, BatchDrawsUnderIdentityAndPutsTheWorldBack) {
  D3DXMATRIX world;
  D3DXMatrixTranslation(&world, 1, 2, 3);
  device->SetTransform(D3DTS_WORLD, &world);
  // Empties the recorded calls so only the draw's calls are compared.
  calls();
  // The world is set to identity for the draw and put back afterwards. FVF 0x142 is XYZ, DIFFUSE
  // and TEX1, giving a 24-byte stride. Two points make 4 triangles of a triangle list, type 4.
  drawBillboards(floats({0, 0, 1, 0, 0, 2}), 1.0f, 1);
  EXPECT_EQ(calls(), (Calls{setWorld(identity()), "SetFVF(0x00000142)",
                            "DrawPrimitiveUP(4, 4, 24)", setWorld(world)}));
  drawBillboards(vectorN(), 1.0f, 1);
  drawBillboardsWithAngles(vectorN(), vectorN(), 1.0f, 0);
  // Empty inputs make no call at all, not even the transform swap.
  EXPECT_TRUE(calls().empty());
  EffectHandle noEffect;
  drawBillboardsWithEffect(floats({0, 0, 1}), 1.0f, 0, noEffect);
  // One point makes 2 triangles; this draw is the third call recorded.
  EXPECT_EQ(calls()[2], "DrawPrimitiveUP(4, 2, 24)");
}

TEST_F(BillboardDrawTest, CustomBillboardIsAFanOfTwoTriangles) {
  drawCustomBillboard({0, 0, 1}, 1.0f, {-1, -1, 0}, {2, 2, 0}, {0, 0, 0}, {1, 1, 0});
  // Type 6 is a triangle fan.
  EXPECT_EQ(calls(), (Calls{setWorld(identity()), "SetFVF(0x00000142)",
                            "DrawPrimitiveUP(6, 2, 24)", setWorld(identity())}));
}

TEST_F(BillboardDrawTest, ThickLineIsOneStripOfTwentyTriangles) {
  draw3DLine({0, 0, 1}, {1, 0, 1}, 0.1f);
  // Type 5 is a triangle strip: 22 vertices make 20 triangles, and the world transform is not
  // touched.
  EXPECT_EQ(calls(), (Calls{"SetFVF(0x00000142)", "DrawPrimitiveUP(5, 20, 24)"}));
}

TEST_F(BillboardDrawTest, FudgeFactorSetsBothAngles) {
  // Each argument goes into its own global.
  setBillboardFudgeFactor(0.25f, -0.5f);
  EXPECT_EQ(billboardFudgeAngle1, 0.25f);
  EXPECT_EQ(billboardFudgeAngle2, -0.5f);
}

}  // namespace
