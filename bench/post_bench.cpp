// One executePostProcess at 800 × 600 on llvmpipe, and the shipped bloom (bright pass into a
// half-size target, two blur passes, the add onto the frame), each against the baseline: 17 plain
// full-screen textured quads (point filtering, no blending) drawn by the same device into the
// same target.  A third pair puts the baseline beside the same 17 quads filtered linearly and
// blended, as the recipe draws them but without its target switches.  Each iteration runs the
// baseline and then the measured work, each ended by reading one pixel of its result back so the
// GPU's work is inside the time, and the counters give both times and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/process_state.h"
#include "platform/effect/effect.h"
#include "render/effects/effect_natives.h"
#include "render/post/blur_recipe.h"
#include "render/state/state_trackers.h"
#include "render/textures/texture_natives.h"
#include "render/textures/texture_methods.h"
#include "tests/platform/gfx/present_parameters.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

struct Scene {
  Scene() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS params =
        testPresentParameters(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DFMT_D24S8);
    d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device);
    ::device = device;
    screenWidth = kWidth;
    screenHeight = kHeight;
    captureDeviceState();
    a = createRenderTarget(kWidth, kHeight);
    b = createRenderTarget(kWidth, kHeight);
    probe = createRenderTarget(1, 1);
    device->CreateOffscreenPlainSurface(1, 1, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &probeCopy,
                                        nullptr);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
  }

  // Waits for everything drawn into `texture` by reading one pixel of it back.
  void finish(const TextureHandle& texture) {
    IDirect3DSurface9* from = nullptr;
    IDirect3DSurface9* to = nullptr;
    texture->GetSurfaceLevel(0, &from);
    probe->GetSurfaceLevel(0, &to);
    device->StretchRect(from, nullptr, to, nullptr, D3DTEXF_POINT);
    device->GetRenderTargetData(to, probeCopy);
    from->Release();
    to->Release();
  }

  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  TextureHandle a, b, probe;
  IDirect3DSurface9* probeCopy = nullptr;
};

Scene& scene() {
  static Scene* s = new Scene;
  return *s;
}

// The two sides of a comparison, each timed on its own in every iteration.
template <class Baseline, class Measured>
void compare(benchmark::State& state, Baseline baseline, Measured measured) {
  double baselineSeconds = 0, measuredSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    baseline();
    auto middle = std::chrono::steady_clock::now();
    measured();
    auto end = std::chrono::steady_clock::now();
    baselineSeconds += std::chrono::duration<double>(middle - start).count();
    measuredSeconds += std::chrono::duration<double>(end - middle).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["baseline_ms"] = baselineSeconds / n * 1e3;
  state.counters["measured_ms"] = measuredSeconds / n * 1e3;
  state.counters["ratio"] = measuredSeconds / baselineSeconds;
}

// 17 full-screen quads of A drawn into B: plain (point filtering, no blending) or as the recipe
// draws them (linear filtering, blended by the factor's alpha), without target switches.
class SeventeenQuads {
 public:
  explicit SeventeenQuads(bool blended) : blended_(blended) {
    scene();  // the device the quads are made on
    blur_ = createBlur(kWidth, kHeight, 0.0);
  }

  void operator()() {
    Scene& s = scene();
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    s.b->GetSurfaceLevel(0, &target);
    s.device->GetRenderTarget(0, &backBuffer);
    const DWORD filter = blended_ ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    s.device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    s.device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    s.device->SetRenderState(D3DRS_ALPHABLENDENABLE, blended_);
    s.device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    s.device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    s.device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80000000);
    s.device->SetTextureStageState(0, D3DTSS_ALPHAARG1, blended_ ? D3DTA_TFACTOR : D3DTA_TEXTURE);
    s.device->SetRenderTarget(0, target);
    s.device->BeginScene();
    s.device->SetTexture(0, s.a.get());
    s.device->SetFVF(blur_->fvf);
    s.device->SetStreamSource(0, blur_->vertexBuffer, 0, blur_->stride);
    for (int i = 0; i < kBlurQuadCount; ++i) s.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    s.device->EndScene();
    s.device->SetRenderTarget(0, backBuffer);
    s.device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    s.device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    s.finish(s.b);
    target->Release();
    backBuffer->Release();
  }

 private:
  bool blended_;
  PostProcessHandle blur_;
};

void BM_BlendedQuadsAgainstPlainQuads(benchmark::State& state) {
  compare(state, SeventeenQuads(false), SeventeenQuads(true));
}
BENCHMARK(BM_BlendedQuadsAgainstPlainQuads)->Unit(benchmark::kMillisecond);

void BM_ExecutePostProcessAgainstPlainQuads(benchmark::State& state) {
  Scene& s = scene();
  PostProcessHandle blur = createBlur(kWidth, kHeight, 1.0);
  compare(state, SeventeenQuads(false), [&] {
    s.device->BeginScene();
    executePostProcess(*blur.get(), s.a.get(), s.b.get(), 1.0f);
    s.device->EndScene();
    s.finish(s.a);
  });
}
BENCHMARK(BM_ExecutePostProcessAgainstPlainQuads)->Unit(benchmark::kMillisecond);

EffectHandle loadBloom() {
  std::ifstream file(std::string(QUILL_SOURCE_DIR) + "/data/post/bloom.fx");
  std::stringstream text;
  text << file.rdbuf();
  const std::string source = text.str();
  ID3DXEffect* effect = nullptr;
  std::string errors;
  D3DXCreateEffect(scene().device, source.data(), UINT(source.size()), nullptr, nullptr, 0,
                   nullptr, &effect, &errors);
  EffectHandle handle;
  if (effect != nullptr) handle.bind(new EffectData(effect), newCounterCell(), true);
  return handle;
}

// One bloom pass: `source` through `technique` into `target` (the back buffer when empty).
void bloomPass(EffectHandle& bloom, const char* technique, TextureHandle& source,
               const TextureHandle& target) {
  Scene& s = scene();
  IDirect3DSurface9* previous = nullptr;
  IDirect3DSurface9* surface = nullptr;
  if (target) {
    s.device->GetRenderTarget(0, &previous);
    target->GetSurfaceLevel(0, &surface);
    s.device->SetRenderTarget(0, surface);
  }
  int w = 0, h = 0, tw = 0, th = 0;
  textureGetSize(source, w, h);
  getRenderTargetSize(tw, th);
  effectSetTechnique(&bloom, technique);
  effectSetParamTexture(&bloom, "Image", source);
  effectSetParamVector(&bloom, "ImageSize", vector3(float(w), float(h), 0));
  effectSetParamVector(&bloom, "TargetSize", vector3(float(tw), float(th), 0));
  unsigned passes = 0;
  effectBegin(&bloom, passes, 0);
  for (unsigned i = 0; i < passes; ++i) {
    effectBeginPass(&bloom, i);
    textureRenderOverlayForVertexShader(source, 0, 0);
    effectEndPass(&bloom);
  }
  effectEnd(&bloom);
  if (target) {
    s.device->SetRenderTarget(0, previous);
    surface->Release();
    previous->Release();
  }
}

void BM_BloomAgainstPlainQuads(benchmark::State& state) {
  Scene& s = scene();
  EffectHandle bloom = loadBloom();
  if (!bloom) {
    state.SkipWithError("data/post/bloom.fx did not compile");
    return;
  }
  TextureHandle glow = createRenderTarget(kWidth / 2, kHeight / 2);
  TextureHandle across = createRenderTarget(kWidth / 2, kHeight / 2);
  IDirect3DSurface9* target = nullptr;
  s.b->GetSurfaceLevel(0, &target);
  IDirect3DSurface9* backBuffer = nullptr;
  s.device->GetRenderTarget(0, &backBuffer);
  compare(state, SeventeenQuads(false), [&] {
    s.device->SetRenderTarget(0, target);  // the frame the glow is added to
    s.device->BeginScene();
    bloomPass(bloom, "BrightPass", s.a, glow);
    bloomPass(bloom, "BlurHorizontal", glow, across);
    bloomPass(bloom, "BlurVertical", across, glow);
    bloomPass(bloom, "Add", glow, TextureHandle());
    s.device->EndScene();
    s.device->SetRenderTarget(0, backBuffer);
    s.finish(s.b);
  });
  target->Release();
  backBuffer->Release();
}
BENCHMARK(BM_BloomAgainstPlainQuads)->Unit(benchmark::kMillisecond);

}  // namespace
