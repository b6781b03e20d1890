// The grid plane through a deforming scriplet function: the displacement array's layout, the
// scaling, the normals (the last column's too) and the draw calls of its strips.
#include <gtest/gtest.h>

#include <cmath>

#include "render/geometry/vertex_buffer_builders.h"
#include "render/geometry/vertex_buffer_draw.h"
#include "render/geometry/vertex_layouts.h"
#include "script/script_manager.h"
#include "scriptlib/register_math_types.h"
#include "scriptlib/register_strings.h"
#include "tests/render/geometry/buffer_vertices.h"
#include "tests/render/state/process_device_fixture.h"

namespace {

const ScriptRegistration kInterface[] = {{"strings", registerStringType},
                                         {"math value types", registerMathTypes}};

class GridPlaneTest : public ProcessDeviceTest {
 protected:
  std::vector<LitTexturedVertex> verticesOf(const VertexBufferHandle& handle) {
    auto vertices = bufferVertices<LitTexturedVertex>(handle);
    calls();
    return vertices;
  }
};

TEST_F(GridPlaneTest, ScripletDisplacesGridPointsByTheDocumentedLayout) {
  ScriptManager manager(kInterface);
  std::string errors;
  // Row 1 is raised by 1 in z; grid point (1, 0) moves 0.5 in x.
  ASSERT_TRUE(compileScriplet("waves", R"(
      void raise(int w, int h, vectorN &inout d) {
        for (int r = 0; r < h; r++)
          for (int c = 0; c < w; c++) d.set(3 * (r * w + c) + 2, r);
        d.set(3 * (0 * w + 1), 0.5);
      }
      void render(float t) {}
  )", manager, errors)) << errors;
  VertexBufferHandle plane = createMeshPlaneDeformed(2, 1, "waves", "raise");
  ASSERT_TRUE(plane);
  const auto v = verticesOf(plane);
  ASSERT_EQ(v.size(), 6u);
  // Strip order (c, r), (c, r + 1); x and y divided by 2 columns, z by 1 row.
  const float expected[6][3] = {{0, 0, 0}, {0, 0.5f, 1}, {0.75f, 0, 0},
                                {0.5f, 0.5f, 1}, {1, 0, 0}, {1, 0.5f, 1}};
  for (int k = 0; k < 6; ++k) {
    EXPECT_FLOAT_EQ(v[k].x, expected[k][0]) << k;
    EXPECT_FLOAT_EQ(v[k].y, expected[k][1]) << k;
    EXPECT_FLOAT_EQ(v[k].z, expected[k][2]) << k;
    EXPECT_EQ(v[k].u, v[k].x) << k;
    EXPECT_EQ(v[k].v, v[k].y) << k;
    EXPECT_EQ(v[k].color, 0xFFFFFFFFu) << k;
  }
  vertexBufferDraw(&plane);
  EXPECT_EQ(calls(), (Calls{"SetFVF(0x00000152)", "SetStreamSource(0, VertexBuffer#3, 0, 36)",
                            "DrawPrimitive(5, 0, 4)"}));
}

TEST_F(GridPlaneTest, EveryVertexHasAUnitNormalIncludingTheLastColumn) {
  ScriptManager manager(kInterface);
  std::string errors;
  ASSERT_TRUE(compileScriplet("tilt", R"(
      void raise(int w, int h, vectorN &inout d) {
        for (int r = 0; r < h; r++)
          for (int c = 0; c < w; c++) d.set(3 * (r * w + c) + 2, r);
      }
      void render(float t) {}
  )", manager, errors)) << errors;
  // A plane tilted evenly: rows step 0.5 in y (1/2 columns) and 1 in z (1/1 row), columns 0.5
  // in x.  normal(k) = normalize((0.5, 0, 0) × (0, 0.5, 1)) = normalize(0, −0.5, 0.25).
  const float length = std::sqrt(0.5f * 0.5f + 0.25f * 0.25f);
  for (const auto& v : verticesOf(createMeshPlaneDeformed(2, 1, "tilt", "raise"))) {
    EXPECT_NEAR(v.nx, 0.0f, 1e-6f);
    EXPECT_NEAR(v.ny, -0.5f / length, 1e-6f);
    EXPECT_NEAR(v.nz, 0.25f / length, 1e-6f);
  }
  // Without a function: flat, facing +z, two rows of strips.
  VertexBufferHandle flat = createMeshPlane(3, 2);
  const auto vertices = verticesOf(flat);
  ASSERT_EQ(vertices.size(), 16u);
  for (const auto& v : vertices) EXPECT_EQ(v.nz, 1.0f);
  vertexBufferDraw(&flat);
  const Calls drawn = calls();
  EXPECT_EQ(drawn[2], "DrawPrimitive(5, 0, 6)");
  EXPECT_EQ(drawn[3], "DrawPrimitive(5, 8, 6)");
}

TEST_F(GridPlaneTest, GridsWithoutCellsOrTooLargeGiveNoBuffer) {
  EXPECT_FALSE(createMeshPlane(0, 4));
  EXPECT_FALSE(createMeshPlane(4, -1));
  EXPECT_FALSE(createMeshPlane(100000, 100000));
  EXPECT_TRUE(calls().empty());
}

}  // namespace
