// What `step` sends to the device: nothing on the first call, each visible cube's six facets
// with their textures and texture matrices, sprites, the debug display's lines, and the
// scene's world transform left as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "physics/tokamak_simulation.h"
#include "tests/render/state/process_device_fixture.h"

namespace {

size_t countStarting(const Calls& calls, const std::string& prefix) {
  return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
    return c.rfind(prefix, 0) == 0;
  }));
}

class BodyDrawing : public ProcessDeviceTest {};

TEST_F(BodyDrawing, TheFirstStepDrawsNothingAndLaterStepsDrawEveryVisibleCube) {
  TokamakSimulation world(D3DXVECTOR3(0, -9.8f, 0), 0.0f);
  world.addTexturedCube(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
  const int hidden = world.addTexturedCube(D3DXVECTOR3(3, 0, 0), D3DXVECTOR3(1, 1, 1));
  world.bodies[static_cast<size_t>(hidden)].invisible = true;
  world.step(0.0f);
  EXPECT_TRUE(calls().empty());

  world.step(0.02f);
  const Calls drawn = calls();
  EXPECT_EQ(drawn.front(), "SetTexture(0, null)");
  // One cube of six facets, two triangles each, strips of the 36-byte layout.
  EXPECT_EQ(countStarting(drawn, "DrawPrimitiveUP(5, 2, 36)"), 6u);
  EXPECT_EQ(countStarting(drawn, "SetFVF(0x00000152)"), 1u);
}

TEST_F(BodyDrawing, FacetTextureMatricesAreSetOnlyForTheirFacet) {
  TokamakSimulation world(D3DXVECTOR3(0, 0, 0), 0.0f);
  world.addTexturedCube(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
  world.bodies[0].facetHasTextureMatrix[2] = true;
  world.step(0.0f);
  world.step(0.02f);
  const Calls drawn = calls();
  EXPECT_EQ(countStarting(drawn, "SetTextureStageState(0, 24, 2)"), 1u);  // D3DTTFF_COUNT2
  EXPECT_EQ(countStarting(drawn, "SetTextureStageState(0, 24, 0)"), 1u);  // and off again
}

TEST_F(BodyDrawing, TheDebugDisplayDrawsTheCollisionShapesAsLines) {
  TokamakSimulation world(D3DXVECTOR3(0, 0, 0), 0.0f);
  world.addTexturedCube(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
  world.addEnvironmentBox(D3DXVECTOR3(0, -2, 0), D3DXVECTOR3(5, 1, 5), D3DXQUATERNION(0, 0, 0, 1));
  world.addEnvObjectForMesh(MeshHandle(), D3DXVECTOR3(0, -4, 0), D3DXVECTOR3(1, 1, 1),
                            D3DXVECTOR3(1, 1, 1));
  world.debugDisplay = true;
  world.step(0.0f);
  world.step(0.02f);
  // The cube's twelve edges and the environment body's, as line lists of 16-byte vertices.
  EXPECT_EQ(countStarting(calls(), "DrawPrimitiveUP(2, 12, 16)"), 2u);
}

TEST_F(BodyDrawing, SpritesAreDrawnWithTheSharedQuad) {
  TokamakSimulation world(D3DXVECTOR3(0, 0, 0), 0.0f);
  world.addSprite(TextureHandle(), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), 1.0f);
  world.addSprite(TextureHandle(), D3DXVECTOR3(0, 0, 5), D3DXVECTOR3(0, 0, 0), 1.0f);
  world.zSortSprites = true;
  world.step(0.0f);
  world.step(0.02f);
  EXPECT_EQ(countStarting(calls(), "DrawPrimitive(5, 0, 2)"), 2u);
}

TEST_F(BodyDrawing, TrailsAreLineStripsThroughTheRecordedPositionsOfVisibleBodies) {
  TokamakSimulation world(D3DXVECTOR3(0, 0, 0), 0.0f);
  for (int i = 0; i < 3; ++i) world.addTexturedCube(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
  world.bodies[2].invisible = true;
  world.bakedTracks.resize(3);
  for (BakedTrack& track : world.bakedTracks)
    for (int f = 0; f <= 100; ++f)
      track.append(0.01f * f, D3DXVECTOR3(0.01f * f, 0, 0), D3DXQUATERNION(0, 0, 0, 1));
  calls();
  // Half a second sampled every tenth: six points, five lines, for each visible body.
  world.renderBakedTrails(-1, 1.0f, 0.5f, 0.1f, 1.0f);
  EXPECT_EQ(countStarting(calls(), "DrawPrimitiveUP(3, 5, 16)"), 2u);
  world.renderBakedTrails(1, 1.0f, 0.5f, 0.1f, 1.0f);
  EXPECT_EQ(countStarting(calls(), "DrawPrimitiveUP(3, 5, 16)"), 1u);
  // Nothing for an interval or span that is not positive.
  world.renderBakedTrails(-1, 1.0f, 0.5f, 0.0f, 1.0f);
  world.renderBakedTrails(-1, 1.0f, -1.0f, 0.1f, 1.0f);
  EXPECT_EQ(countStarting(calls(), "DrawPrimitiveUP"), 0u);
  // The replay's cursor is left where it was.
  EXPECT_EQ(world.bakedTracks[0].cursor, -1);
}

}  // namespace
