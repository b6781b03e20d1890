// The geometry as scripts see it: every declaration of vertexBuffer, the billboards, line,
// trails and bsp called from a compiled script, with the draws reaching the recording device.
#include <gtest/gtest.h>

#include <algorithm>

#include "render/effects/register_effects.h"
#include "render/geometry/register_geometry.h"
#include "render/partition/register_partition.h"
#include "render/textures/register_textures.h"
#include "render/trails/register_trails.h"
#include "tests/render/state/process_device_fixture.h"
#include "tests/scriptlib/script_runner.h"

namespace {

void registerGeometryInterface(asIScriptEngine* engine) {
  registerTextures(engine);
  registerEffects(engine);
  registerVertexBuffers(engine);
  registerLines(engine);
  registerTrails(engine);
  registerPartition(engine);
}

class GeometryScriptTest : public ProcessDeviceTest {};

TEST_F(GeometryScriptTest, ScriptsReachEveryDeclaration) {
  ScriptRunner runner(registerGeometryInterface);
  ASSERT_EQ(runner.compile(R"(
    int run() {
      effect none;
      vertexBuffer empty;
      vertexBuffer quad = createTexturedQuad();
      vertexBuffer copy = quad;
      vertexBuffer screen = createTexturedQuad2D(10, 20, 100, 50);
      vertexBuffer cube = createTexturedCube();
      vertexBuffer plane = createMeshPlane(4, 2);
      vertexBuffer bent = createMeshPlaneDeformed(4, 2, "nowhere", "nothing");
      vertexBuffer axis = createAxis();
      vector3 p(0, 0, 1);
      empty.draw();
      copy.draw(); screen.draw(); cube.drawSubset(2); plane.draw(); bent.draw(); axis.draw();
      quad.draw2D(p, 1); quad.draw2DWithEffect(p, 1, none); quad.draw2DOffset(p, 1, p);
      quad.draw2DRotate(p, 1, 0.5); quad.draw2DUp(p, 1, vector3(1, 0, 0));
      quad.draw2DRotateOffset(p, 1, 0.5, p);

      vectorN points(6);
      points.set3(0, 0, 0, 1); points.set3(1, 1, 0, 2);
      vectorN values(2);
      setBillboardFudgeFactor(0, 0);
      drawBillboards(points, 0.5, 1);
      drawBillboardsWithAngles(points, values, 0.5, 0);
      drawBillboardsSubTex(points, 9, values, 0.5, 1);
      drawBillboardsWithEffect(points, 0.5, 1, none);
      drawCustomBillboard(p, 1, vector3(-1, -1, 0), vector3(2, 2, 0), vector3(0, 0, 0), vector3(1, 1, 0));
      drawCustomBillboardWithEffect(p, 1, vector3(-1, -1, 0), vector3(2, 2, 0), vector3(0, 0, 0), vector3(1, 1, 0), none);
      draw3DLine(vector3(0, 0, 1), vector3(1, 0, 1), 0.1);

      line l;
      line other = l;
      other.draw(vector3(0, 0, 1), vector3(1, 1, 1), color(1, 0, 0, 1), 3);

      trails t;
      t.registerTimePosition(0, 0, vector3(0, 0, 1));
      t.registerTimePositionSizeFactor(0, 1, vector3(1, 0, 1), 2.5);
      t.setMotion(vector3(0, 0.1, 0), 0.2);
      t.draw(0.1, 1, 8, 1);
      t.erase(0);
      drawPolygonalTrails(points, 0.1);

      bsp none2;
      bsp tree = createSpacePartitionForNodes(points);
      tree.renderBoxTo(p);
      return tree.getClosestPoint(vector3(1, 0, 2)) * 10 + none2.getClosestPoint(p) + 1;
    }
  )"), "");
  calls();
  EXPECT_EQ(runner.run<int>("int run()"), 10);
  const Calls made = calls();
  const auto count = [&](const std::string& prefix) {
    return std::count_if(made.begin(), made.end(),
                         [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
  };
  // copy, screen, subset, 2 + 2 plane rows, axis, six sprites.
  EXPECT_EQ(count("DrawPrimitive("), 14);
  // Four batches, two custom, the thick line, the screen line, the trail, the polygonal trail;
  // the partition of two points is one leaf and draws no plane.
  EXPECT_EQ(count("DrawPrimitiveUP("), 10);
}

}  // namespace
