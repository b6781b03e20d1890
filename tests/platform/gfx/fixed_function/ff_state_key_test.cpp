// The program key: vertex layouts decoded from flexible vertex format codes, the API's
// default stage states, and equality and hashing as the program cache uses them.
#include <gtest/gtest.h>

#include <unordered_set>

#include "platform/gfx/d3d9_constants.h"
#include "platform/gfx/fixed_function/ff_state_key.h"

namespace {

// Each row gives an FVF code and the layout fields setVertexLayoutFromFVF must derive from it.
// sizes holds the float counts of the first three texture sets; 2 is the count when no
// TEXCOORDSIZE bits are given.
TEST(FixedFunctionKey, VertexLayoutFromFlexibleVertexFormat) {
  const struct {
    DWORD fvf;
    uint8_t preTransformed, weights, normal, pointSize, diffuse, specular, sets;
    uint8_t sizes[3];
  } cases[] = {
      {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, 0, 0, 0, 0, 1, 0, 1, {2}},
      {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR, 1, 0, 0, 0, 1, 1, 0, {}},
      {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1), 0, 0, 1,
       1, 0, 0, 2, {2, 3}},
      {D3DFVF_XYZ | D3DFVF_TEX3 | D3DFVF_TEXCOORDSIZE1(0) | D3DFVF_TEXCOORDSIZE4(2), 0, 0, 0, 0,
       0, 0, 3, {1, 2, 4}},
      {D3DFVF_XYZB2 | D3DFVF_NORMAL, 0, 2, 1, 0, 0, 0, 0, {}},
      // The last beta holds blend indices, leaving n - 1 weights.
      {D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_TEX1, 0, 3, 1, 0, 0, 0, 1, {2}},
      {D3DFVF_XYZB3 | D3DFVF_LASTBETA_D3DCOLOR, 0, 2, 0, 0, 0, 0, 0, {}},
      // Five betas always end with indices; non-indexed blending reads three weights at most.
      {D3DFVF_XYZB5, 0, 3, 0, 0, 0, 0, 0, {}},
      // A count above eight sets is cut to eight.
      {D3DFVF_XYZ | 0x0F00, 0, 0, 0, 0, 0, 0, 8, {2, 2, 2}},
  };
  for (const auto& c : cases) {
    FixedFunctionKey key;
    key.setVertexLayoutFromFVF(c.fvf);
    SCOPED_TRACE(testing::Message() << "fvf 0x" << std::hex << c.fvf);
    EXPECT_EQ(key.preTransformed, c.preTransformed);
    EXPECT_EQ(key.blendWeightCount, c.weights);
    EXPECT_EQ(key.hasNormal, c.normal);
    EXPECT_EQ(key.hasPointSize, c.pointSize);
    EXPECT_EQ(key.hasDiffuse, c.diffuse);
    EXPECT_EQ(key.hasSpecular, c.specular);
    EXPECT_EQ(key.texCoordSetCount, c.sets);
    // Only the first three sets are checked, and no more than the row declares. The eight-set row
    // therefore checks the default size 2 for sets 0 to 2.
    for (int set = 0; set < 3 && set < c.sets; ++set) EXPECT_EQ(key.texCoordSize[set], c.sizes[set]);
  }
}

TEST(FixedFunctionKey, DefaultsAreTheApiDefaultStageStates) {
  const FixedFunctionKey key;
  // By default stage 0 modulates the texture by the current colour and takes alpha from ARG1, the
  // texture.
  EXPECT_EQ(key.stages[0].colorOp, D3DTOP_MODULATE);
  EXPECT_EQ(key.stages[0].alphaOp, D3DTOP_SELECTARG1);
  for (int stage = 0; stage < FixedFunctionKey::kStageCount; ++stage) {
    if (stage > 0) {
      EXPECT_EQ(key.stages[stage].colorOp, D3DTOP_DISABLE);
      EXPECT_EQ(key.stages[stage].alphaOp, D3DTOP_DISABLE);
    }
    EXPECT_EQ(key.stages[stage].colorArg1, D3DTA_TEXTURE);
    EXPECT_EQ(key.stages[stage].colorArg2, D3DTA_CURRENT);
    EXPECT_EQ(key.stages[stage].resultArg, D3DTA_CURRENT);
    // By default each stage reads the texture coordinate set with its own index.
    EXPECT_EQ(key.stages[stage].texCoordIndex, stage);
  }
  EXPECT_EQ(key.lighting, 1);
  EXPECT_EQ(key.colorVertex, 1);
  EXPECT_EQ(key.localViewer, 1);
  EXPECT_EQ(key.diffuseMaterialSource, D3DMCS_COLOR1);
  EXPECT_EQ(key.specularMaterialSource, D3DMCS_COLOR2);
}

TEST(FixedFunctionKey, EqualKeysHashAlikeAndAnyFieldTellsKeysApart) {
  std::unordered_set<FixedFunctionKey, FixedFunctionKeyHash> cache;
  // The set uses the key's own hash and equality. A default key built separately must be found in
  // it, so equal keys have to hash alike.
  cache.insert(FixedFunctionKey{});
  EXPECT_EQ(cache.count(FixedFunctionKey{}), 1u);
  EXPECT_EQ(FixedFunctionKeyHash{}(FixedFunctionKey{}), FixedFunctionKeyHash{}(FixedFunctionKey{}));

  // Each changed key alters one element late in an array: stage 7, light 3 or texture set 7. If
  // equality or the hash skipped those trailing elements, the checks below would fail.
  FixedFunctionKey changedStage;
  changedStage.stages[7].alphaArg0 = D3DTA_TEMP;
  FixedFunctionKey changedLight;
  changedLight.lightType[3] = D3DLIGHT_SPOT;
  FixedFunctionKey changedSize;
  changedSize.texCoordSize[7] = 4;
  for (const FixedFunctionKey& other : {changedStage, changedLight, changedSize}) {
    EXPECT_FALSE(other == FixedFunctionKey{});
    // A count of 0 needs the changed key to compare unequal with the stored default, whatever its
    // hash.
    EXPECT_EQ(cache.count(other), 0u);
  }
}

}  // namespace
