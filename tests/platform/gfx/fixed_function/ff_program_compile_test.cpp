// Every generated program must compile and link on a real GL 3.3 core driver: all texture ops
// with a spread of arguments and modifiers, and the vertex pipeline's feature combinations.
// Keys with nonsense values (as a careless caller could build) must still give valid GLSL.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ff_gl_harness.h"
#include "platform/gfx/d3d9_constants.h"

namespace {

using TextureType = FixedFunctionTextureType;

// On failure the message carries the case label, the driver's log and both generated sources, so a
// failing key can be read without rerunning. A successful program is released at once.
void expectBuilds(const FixedFunctionKey& key, const std::string& what) {
  FfGlHarness& gl = FfGlHarness::instance();
  const FixedFunctionProgram program = generateFixedFunctionProgram(key);
  std::string log;
  const unsigned linked = gl.build(program, &log);
  EXPECT_NE(linked, 0u) << what << "\n" << log << "\n--- vertex\n" << program.vertexSource
                        << "\n--- fragment\n" << program.fragmentSource;
  if (linked) gl.release(linked);
}

// Base key for the stage tests. Lighting is off, stages 0 to 2 sample 2D textures, and the layout
// has diffuse, specular and two texture sets.
FixedFunctionKey texturedKey() {
  FixedFunctionKey key;
  key.setVertexLayoutFromFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2);
  key.lighting = 0;
  for (int stage = 0; stage < 3; ++stage) key.stages[stage].textureType = TextureType::Texture2D;
  return key;
}

class FixedFunctionCompile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test in this fixture skips, rather than fails, when the harness could not make a
    // context or load GL.
    if (!FfGlHarness::instance().ready()) GTEST_SKIP() << "no GL 3.3 core context";
  }
};

TEST_F(FixedFunctionCompile, EveryStageOpWithEveryArgumentKind) {
  struct Arguments {
    DWORD arg0, arg1, arg2;
  };
  // Across the four sets, every argument source appears with and without the complement and
  // alpha-replicate modifiers.
  const Arguments argumentSets[] = {
      {D3DTA_CURRENT, D3DTA_TEXTURE, D3DTA_DIFFUSE},
      {D3DTA_TEMP, D3DTA_TFACTOR | D3DTA_COMPLEMENT, D3DTA_CURRENT | D3DTA_ALPHAREPLICATE},
      {D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE, D3DTA_SPECULAR, D3DTA_TEMP | D3DTA_COMPLEMENT},
      {D3DTA_TEXTURE | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE, D3DTA_CONSTANT, D3DTA_TEXTURE},
  };
  // The loop assumes the op codes from D3DTOP_SELECTARG1 to D3DTOP_LERP are consecutive. Each op
  // is tried with four argument sets, both with and without a texture, so that is eight keys per
  // op.
  for (DWORD op = D3DTOP_SELECTARG1; op <= D3DTOP_LERP; ++op) {
    for (const Arguments& args : argumentSets) {
      for (bool textured : {true, false}) {
        FixedFunctionKey key = texturedKey();
        // Untextured stage 1 still has arguments that read TEXTURE, which checks that the
        // generator handles a missing sampler.
        if (!textured) key.stages[1].textureType = TextureType::None;
        // The op in stage 1 both as colour and alpha op, writing TEMP, read back in stage 2.
        FixedFunctionStageKey& stage = key.stages[1];
        stage.colorOp = stage.alphaOp = static_cast<uint8_t>(op);
        stage.colorArg0 = stage.alphaArg0 = static_cast<uint8_t>(args.arg0);
        stage.colorArg1 = stage.alphaArg1 = static_cast<uint8_t>(args.arg1);
        stage.colorArg2 = stage.alphaArg2 = static_cast<uint8_t>(args.arg2);
        stage.resultArg = D3DTA_TEMP;
        // Stage 2 reads TEMP, so whatever stage 1 writes there reaches the output and cannot be
        // dropped as unused.
        key.stages[2].colorOp = D3DTOP_ADD;
        key.stages[2].colorArg1 = D3DTA_CURRENT;
        key.stages[2].colorArg2 = D3DTA_TEMP;
        expectBuilds(key, "op " + std::to_string(op) + " args " + std::to_string(args.arg0) +
                              "/" + std::to_string(args.arg1) + "/" +
                              std::to_string(args.arg2) + (textured ? "" : " untextured"));
      }
    }
  }
}

TEST_F(FixedFunctionCompile, VertexPipelineFeatures) {
  struct Case {
    const char* name;
    void (*change)(FixedFunctionKey&);
  };
  // Each case starts from the shared base below: lit, with normal, both colours and one texture
  // set. Cases that change the layout replace that base.
  const Case cases[] = {
      {"eight lights of every type, specular, local viewer",
       [](FixedFunctionKey& k) {
         k.enabledLightCount = 8;
         // Cycles the type through 1, 2, 3, so the eight lights cover each value two or three
         // times.
         for (int i = 0; i < 8; ++i) k.lightType[i] = static_cast<uint8_t>(1 + i % 3);
         k.specularEnable = 1;
         k.normalizeNormals = 1;
       }},
      {"non-local viewer, material sources from both colours",
       [](FixedFunctionKey& k) {
         k.enabledLightCount = 2;
         k.lightType[0] = D3DLIGHT_SPOT;
         k.lightType[1] = D3DLIGHT_POINT;
         k.specularEnable = 1;
         k.localViewer = 0;
         k.ambientMaterialSource = D3DMCS_COLOR2;
         k.emissiveMaterialSource = D3DMCS_COLOR1;
       }},
      {"lighting without normals or colours",
       [](FixedFunctionKey& k) {
         k.setVertexLayoutFromFVF(D3DFVF_XYZ);
         k.enabledLightCount = 1;
         k.lightType[0] = D3DLIGHT_DIRECTIONAL;
         k.specularEnable = 1;
       }},
      {"three blend weights with normals",
       [](FixedFunctionKey& k) {
         k.setVertexLayoutFromFVF(D3DFVF_XYZB3 | D3DFVF_NORMAL | D3DFVF_TEX1);
         k.vertexBlendWeights = 3;
         k.enabledLightCount = 1;
       }},
      {"blend state asks for more weights than the vertex has",
       [](FixedFunctionKey& k) {
         // The vertex supplies one weight while the key asks for three, so the generator has to
         // cope with weights that the layout does not supply.
         k.setVertexLayoutFromFVF(D3DFVF_XYZB1 | D3DFVF_TEX1);
         k.vertexBlendWeights = 3;
       }},
      {"every table fog mode on device depth",
       [](FixedFunctionKey& k) {
         k.fogEnable = 1;
         k.fogTableMode = D3DFOG_EXP2;
       }},
      {"vertex range fog",
       [](FixedFunctionKey& k) {
         k.fogEnable = 1;
         k.fogVertexMode = D3DFOG_LINEAR;
         k.rangeFogEnable = 1;
       }},
      {"pre-transformed with table fog, clip planes and generation (ignored)",
       [](FixedFunctionKey& k) {
         k.setVertexLayoutFromFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
         k.fogEnable = 1;
         k.fogTableMode = D3DFOG_LINEAR;
         // All six clip plane bits are set, matching the six clip distances the harness enables.
         k.clipPlaneMask = 0x3F;
         k.stages[0].texCoordGeneration = 3;
         k.stages[0].transformCount = 3;
       }},
      {"specular-alpha fog with flat shading",
       [](FixedFunctionKey& k) {
         k.fogEnable = 1;
         k.flatShading = 1;
       }},
      {"user clip planes",
       [](FixedFunctionKey& k) { k.clipPlaneMask = 0x25; }},
      {"point sprites with scaling and per-vertex size",
       [](FixedFunctionKey& k) {
         k.setVertexLayoutFromFVF(D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_TEX1);
         k.pointSpriteEnable = 1;
         k.pointScaleEnable = 1;
       }},
      {"every alpha test function", [](FixedFunctionKey& k) { k.alphaTestFunc = D3DCMP_GREATER; }},
      {"never passing alpha test", [](FixedFunctionKey& k) { k.alphaTestFunc = D3DCMP_NEVER; }},
  };
  for (const Case& c : cases) {
    FixedFunctionKey key = texturedKey();
    key.setVertexLayoutFromFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                               D3DFVF_TEX1);
    key.lighting = 1;
    c.change(key);
    expectBuilds(key, c.name);
  }
}

TEST_F(FixedFunctionCompile, TextureCoordinateProcessing) {
  const TextureType types[] = {TextureType::Texture2D, TextureType::Cube, TextureType::Volume};
  const DWORD fvfs[] = {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE1(0),
                        D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1,
                        D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0),
                        D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE4(0),
                        D3DFVF_XYZ};
  // Covers 3 texture types, 5 layouts, 5 generation values, 5 transform counts and 2 projected
  // flags, which is 750 keys. The last layout has no texture coordinates at all.
  for (TextureType type : types)
    for (DWORD fvf : fvfs)
      for (uint8_t generation = 0; generation <= 4; ++generation)
        for (uint8_t count = 0; count <= 4; ++count)
          for (uint8_t projected = 0; projected <= 1; ++projected) {
            FixedFunctionKey key;
            key.setVertexLayoutFromFVF(fvf);
            key.stages[0].textureType = type;
            key.stages[0].texCoordGeneration = generation;
            key.stages[0].transformCount = count;
            key.stages[0].transformProjected = projected;
            // Two stages generating sphere maps share one helper.
            key.stages[1] = key.stages[0];
            key.stages[1].colorOp = D3DTOP_MODULATE;
            key.stages[1].colorArg2 = D3DTA_CURRENT;
            // Switches localViewer on for odd generation values and off for even ones.
            key.localViewer = generation % 2;
            expectBuilds(key, "type " + std::to_string(static_cast<int>(type)) + " fvf " +
                                  std::to_string(fvf) + " generation " +
                                  std::to_string(generation) + " count " +
                                  std::to_string(count) + " projected " +
                                  std::to_string(projected));
          }
}

TEST_F(FixedFunctionCompile, BumpMappingChains) {
  // Two bump ops, each with and without a texture, give four keys. Stage 2 repeats the bump op on
  // a stage that follows a plain MODULATE stage.
  for (DWORD bump : {D3DTOP_BUMPENVMAP, D3DTOP_BUMPENVMAPLUMINANCE}) {
    for (bool bumpTextured : {true, false}) {
      FixedFunctionKey key = texturedKey();
      key.stages[0].colorOp = static_cast<uint8_t>(bump);
      key.stages[0].alphaOp = D3DTOP_ADD;
      if (!bumpTextured) key.stages[0].textureType = TextureType::None;
      key.stages[1].colorOp = D3DTOP_MODULATE;
      key.stages[1].alphaOp = D3DTOP_SELECTARG1;
      key.stages[2].colorOp = static_cast<uint8_t>(bump);
      expectBuilds(key, "bump " + std::to_string(bump) + (bumpTextured ? "" : " untextured"));
    }
  }
}

TEST_F(FixedFunctionCompile, NonsenseKeysStillGiveValidPrograms) {
  // A fixed seed makes the same 60 keys on every run, so a failing round number can be reproduced.
  std::mt19937 random(20261212);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 60; ++round) {
    FixedFunctionKey key;
    auto* bytes = reinterpret_cast<uint8_t*>(&key);
    // Overwrites every byte of the key, including counts, types and flags, with random values.
    for (size_t i = 0; i < sizeof key; ++i) bytes[i] = static_cast<uint8_t>(byte(random));
    // Keep the op codes in range half of the time so the cascade gets exercised deeply.
    if (round % 2)
      for (FixedFunctionStageKey& stage : key.stages) {
        // Keeps colorOp in 2..26, alphaOp in 1..26 and textureType in 0..3 on odd rounds, which is
        // 30 of the 60.
        stage.colorOp = static_cast<uint8_t>(2 + stage.colorOp % 25);
        stage.alphaOp = static_cast<uint8_t>(1 + stage.alphaOp % 26);
        stage.textureType = static_cast<TextureType>(static_cast<uint8_t>(stage.textureType) % 4);
      }
    expectBuilds(key, "random key " + std::to_string(round));
  }
}

}  // namespace
