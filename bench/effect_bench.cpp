// Effects: compiling a 300-line effect of 4 techniques (first compile through glslang and
// SPIRV-Cross, and again with the compiled stages cached), the preprocessor's share of a
// cached compile, the per-draw protocol begin/beginPass/endPass/end with the automatic
// parameters, and a pass with only a pixel shader against one with both, on llvmpipe.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "core/process_state.h"
#include "platform/effect/effect.h"
#include "platform/effect/effect_preprocessor.h"
#include "render/effects/effect_natives.h"
#include "tests/platform/gfx/present_parameters.h"

namespace {

// Parameters, 24 helper functions, 4 vertex/pixel pairs and 4 techniques of two passes.
std::string threeHundredLineEffect() {
  // Shared parameters, a sampler bound to Image and the VOut struct that every vertex and pixel
  // shader pair passes along.
  std::string fx =
      "float4x4 WorldViewProjection;\nfloat4x4 world;\nfloat4x4 View : View;\n"
      "float4 Tint = float4(1, 1, 1, 1);\nfloat Time;\ntexture Image;\n"
      "sampler2D ImageSampler = sampler_state {\n  Texture = <Image>;\n  MinFilter = Linear;\n"
      "  MagFilter = Linear;\n  AddressU = Wrap;\n  AddressV = Wrap;\n};\n"
      "struct VOut {\n  float4 pos : POSITION;\n  float2 uv : TEXCOORD0;\n  float4 c : "
      "COLOR0;\n};\n";
  // Each helper has its index built into its constants (n.5 and n.0), so the 24 function bodies
  // differ from one another.
  for (int i = 0; i < 24; ++i) {
    const std::string n = std::to_string(i);
    fx += "float4 helper" + n + "(float4 v, float t)\n{\n  float4 r = v * " + n +
          ".5;\n"
          "  r.xy += sin(t * " +
          n + ".0 + v.zw);\n  r = saturate(r);\n  return lerp(v, r, 0.5);\n}\n";
  }
  // Technique i calls helpers 6i, 6i+1 and 6i+2 (for i = 3 these are 18, 19 and 20). Its two
  // passes share the same shaders and differ only in alpha blending.
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    fx += "VOut VS" + n +
          "(float4 p : POSITION, float2 uv : TEXCOORD0, float4 c : COLOR0)\n{\n"
          "  VOut o;\n  o.pos = mul(p, WorldViewProjection);\n  o.uv = uv;\n"
          "  o.c = helper" +
          std::to_string(i * 6) +
          "(c, Time);\n  return o;\n}\n"
          "float4 PS" +
          n +
          "(VOut i) : COLOR0\n{\n  float4 t = tex2D(ImageSampler, i.uv);\n"
          "  t = helper" +
          std::to_string(i * 6 + 1) + "(t, Time) * helper" + std::to_string(i * 6 + 2) +
          "(i.c, Time);\n  return t * Tint;\n}\n"
          "technique T" +
          n + "\n{\n  pass A\n  {\n    VertexShader = compile vs_2_0 VS" + n +
          "();\n"
          "    PixelShader = compile ps_2_0 PS" +
          n +
          "();\n    AlphaBlendEnable = FALSE;\n  }\n"
          "  pass B\n  {\n    VertexShader = compile vs_2_0 VS" +
          n +
          "();\n"
          "    PixelShader = compile ps_2_0 PS" +
          n +
          "();\n    AlphaBlendEnable = TRUE;\n"
          "    SrcBlend = SrcAlpha;\n    DestBlend = InvSrcAlpha;\n  }\n}\n";
  }
  return fx;
}

// A 64 × 64 device with no window; setenv with overwrite 0 keeps any SDL_VIDEODRIVER already set.
struct Device {
  Device() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS params = testPresentParameters(64, 64, D3DFMT_X8R8G8B8, D3DFMT_D24S8);
    d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device);
  }
  // The device is released only when creation produced one, and the factory is released after it.
  ~Device() {
    if (device) device->Release();
    d3d->Release();
  }
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
};

// The function-local static makes one device for the whole process. It is built on first use, and
// every benchmark draws with it.
Device& theDevice() {
  static Device d;
  return d;
}

// Returns null when the effect does not compile; the error text is discarded.
ID3DXEffect* create(const std::string& text) {
  ID3DXEffect* effect = nullptr;
  std::string errors;
  D3DXCreateEffect(theDevice().device, text.data(), UINT(text.size()), nullptr, nullptr, 0, nullptr,
                   &effect, &errors);
  return effect;
}

void BM_CompileEffectFirstTime(benchmark::State& state) {
  const std::string base = threeHundredLineEffect();
  int unique = 0;
  for (auto _ : state) {
    // A different comment each time keeps the compiled-stage cache from answering.
    ID3DXEffect* effect = create(base + "// " + std::to_string(unique++) + "\n");
    if (!effect)
      state.SkipWithError("effect did not compile");
    else
      effect->Release();
  }
  // Counts the lines of the base text only, without the appended comment line.
  state.counters["lines"] = double(std::count(base.begin(), base.end(), '\n'));
}
BENCHMARK(BM_CompileEffectFirstTime)->Unit(benchmark::kMillisecond);

void BM_CompileEffectCached(benchmark::State& state) {
  const std::string text = threeHundredLineEffect();
  // This untimed compile fills the cache, so every timed compile in the loop is a cached one.
  if (ID3DXEffect* warm = create(text)) warm->Release();
  for (auto _ : state) {
    ID3DXEffect* effect = create(text);
    if (!effect)
      state.SkipWithError("effect did not compile");
    else
      effect->Release();
  }
}
BENCHMARK(BM_CompileEffectCached)->Unit(benchmark::kMillisecond);

// Seconds that `work` takes, run once.
template <class Work>
double secondsOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The preprocessor runs on every effect load, cached stages or not: its time as a share of a
// whole cached compile of the same text.
void BM_PreprocessorShareOfCachedCompile(benchmark::State& state) {
  const std::string text = threeHundredLineEffect();
  if (ID3DXEffect* warm = create(text)) warm->Release();
  double preprocessing = 0, compiling = 0;
  for (auto _ : state) {
    std::string out, errors;
    // Both parts are measured on the same iteration with the same text. If preprocessing takes 0.2
    // ms and the whole compile 1 ms, the share is 0.2.
    preprocessing += secondsOf([&] { fx::preprocessEffect(text, "bench.fx", {}, {}, &out, &errors); });
    compiling += secondsOf([&] {
      if (ID3DXEffect* effect = create(text)) effect->Release();
    });
  }
  // With no measured compile time, the share reports 0 instead of dividing by zero.
  state.counters["preprocessorShare"] = compiling > 0 ? preprocessing / compiling : 0;
}
BENCHMARK(BM_PreprocessorShareOfCachedCompile)->Unit(benchmark::kMillisecond);

// Field order matches the FVF set below: position, diffuse colour, then one texture coordinate
// pair.
struct Vertex {
  float x, y, z;
  D3DCOLOR c;
  float u, v;
};

void BM_DrawProtocolWithAutomaticParameters(benchmark::State& state) {
  // The effect natives draw through the global device, so it points at the benchmark's device for
  // this run and is cleared afterwards.
  device = theDevice().device;
  ID3DXEffect* effect = create(threeHundredLineEffect());
  if (!effect) {
    state.SkipWithError("effect did not compile");
    return;
  }
  EffectHandle handle;
  handle.bind(new EffectData(effect), newCounterCell(), true);
  // A white triangle strip covering clip space from −1 to 1 at depth 0.5.
  const Vertex quad[4] = {{-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                          {1, 1, 0.5f, 0xFFFFFFFF, 1, 0},
                          {-1, -1, 0.5f, 0xFFFFFFFF, 0, 1},
                          {1, -1, 0.5f, 0xFFFFFFFF, 1, 1}};
  device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  for (auto _ : state) {
    unsigned passes = 0;
    // Each run goes through the whole protocol, drawing the quad once per pass in the count that
    // effectBegin reports.
    effectBegin(&handle, passes, 0);
    for (unsigned i = 0; i < passes; ++i) {
      effectBeginPass(&handle, i);
      device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
      effectEndPass(&handle);
    }
    effectEnd(&handle);
  }
  device = nullptr;
}
BENCHMARK(BM_DrawProtocolWithAutomaticParameters)->Unit(benchmark::kMicrosecond);

// A pass with only a pixel shader links one program per fixed-function state combination and
// looks it up at each draw: its draw time against the same pass with a vertex shader too.
void BM_PixelShaderOnlyPassAgainstBothShaders(benchmark::State& state) {
  const std::string shaders =
      "float4 Tint = float4(1, 0.5, 0.25, 1);\n"
      "float4 VS(float4 p : POSITION, inout float4 c : COLOR0) : POSITION { return p; }\n"
      "float4 PS(float4 c : COLOR0) : COLOR0 { return c * Tint; }\n"
      "technique PixelOnly { pass { PixelShader = compile ps_2_0 PS(); } }\n"
      "technique Both { pass { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }\n";
  ID3DXEffect* effect = create(shaders);
  if (!effect) {
    state.SkipWithError("effect did not compile");
    return;
  }
  IDirect3DDevice9* d = theDevice().device;
  const Vertex quad[4] = {{-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                          {1, 1, 0.5f, 0xFFFFFFFF, 1, 0},
                          {-1, -1, 0.5f, 0xFFFFFFFF, 0, 1},
                          {1, -1, 0.5f, 0xFFFFFFFF, 1, 1}};
  d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  // Each call makes 16 draws inside a single Begin/BeginPass pair, so the per-draw cost outweighs
  // the cost of switching technique.
  auto drawWith = [&](const char* technique) {
    effect->SetTechnique(effect->GetTechniqueByName(technique));
    UINT passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    for (int i = 0; i < 16; ++i) d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    effect->EndPass();
    effect->End();
  };
  double pixelOnly = 0, both = 0;
  // Both techniques are timed in the same iteration, so they run under the same machine load.
  for (auto _ : state) {
    pixelOnly += secondsOf([&] { drawWith("PixelOnly"); });
    both += secondsOf([&] { drawWith("Both"); });
  }
  // A value above 1 means the pixel-only pass draws slower; 3 ms against 2 ms gives 1.5.
  state.counters["pixelOnlyOverBoth"] = both > 0 ? pixelOnly / both : 0;
  effect->Release();
}
BENCHMARK(BM_PixelShaderOnlyPassAgainstBothShaders)->Unit(benchmark::kMicrosecond);

}  // namespace
