// Cost of generating a fixed-function program (paid once per new state combination) and of
// the key hash and cache lookup the device pays on every draw.
#include <benchmark/benchmark.h>

#include <unordered_map>

#include "platform/gfx/d3d9_constants.h"
#include "platform/gfx/fixed_function/ff_program_generator.h"

namespace {

FixedFunctionKey unlitTexturedKey() {
  FixedFunctionKey key;
  key.setVertexLayoutFromFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  key.lighting = 0;
  key.stages[0].textureType = FixedFunctionTextureType::Texture2D;
  return key;
}

// Eight lights, specular, fog, three textured stages with generated and projected coordinates.
FixedFunctionKey heavyKey() {
  FixedFunctionKey key;
  key.setVertexLayoutFromFVF(D3DFVF_XYZB2 | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2);
  key.vertexBlendWeights = 2;
  key.enabledLightCount = 8;
  for (int i = 0; i < 8; ++i) key.lightType[i] = static_cast<uint8_t>(1 + i % 3);
  key.specularEnable = 1;
  key.fogEnable = 1;
  key.fogVertexMode = D3DFOG_EXP2;
  key.alphaTestFunc = D3DCMP_GREATER;
  key.clipPlaneMask = 3;
  for (int stage = 0; stage < 3; ++stage) {
    key.stages[stage].textureType = FixedFunctionTextureType::Texture2D;
    key.stages[stage].colorOp = static_cast<uint8_t>(D3DTOP_MODULATE + stage);
    key.stages[stage].alphaOp = D3DTOP_MODULATE;
  }
  key.stages[1].texCoordGeneration = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR >> 16;
  key.stages[1].transformCount = D3DTTFF_COUNT3;
  key.stages[2].transformCount = D3DTTFF_COUNT4;
  key.stages[2].transformProjected = 1;
  return key;
}

void BM_GenerateUnlitTextured(benchmark::State& state) {
  const FixedFunctionKey key = unlitTexturedKey();
  for (auto _ : state) benchmark::DoNotOptimize(generateFixedFunctionProgram(key));
}
BENCHMARK(BM_GenerateUnlitTextured);

void BM_GenerateEightLightsFogThreeStages(benchmark::State& state) {
  const FixedFunctionKey key = heavyKey();
  for (auto _ : state) benchmark::DoNotOptimize(generateFixedFunctionProgram(key));
}
BENCHMARK(BM_GenerateEightLightsFogThreeStages);

// A cache holding `range(0)` programs' worth of keys, looked up with a hit every time.
void BM_CacheLookup(benchmark::State& state) {
  std::unordered_map<FixedFunctionKey, int, FixedFunctionKeyHash> cache;
  FixedFunctionKey key = heavyKey();
  for (int i = 0; i < state.range(0); ++i) {
    key.stages[3].colorArg1 = static_cast<uint8_t>(i);
    key.stages[3].colorArg2 = static_cast<uint8_t>(i >> 8);
    cache.emplace(key, i);
  }
  key.stages[3].colorArg1 = 7;
  key.stages[3].colorArg2 = 0;
  for (auto _ : state) benchmark::DoNotOptimize(cache.find(key));
}
BENCHMARK(BM_CacheLookup)->Arg(16)->Arg(256);

}  // namespace
