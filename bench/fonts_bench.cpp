// drawString of 1,000 glyphs in one frame, host CPU time, on the OpenGL backend (llvmpipe; the
// driver's CPU work included) and on the recording backend (the device front end alone).
//
// Baseline, measured in the same frames: the raw call sequence drawString makes — the same
// world transform, the texture, and per glyph SetFVF and DrawPrimitiveUP of a quad laid out
// in advance, so the same pixels — so "ratio_to_raw_calls" is what layout and the drawing frame add on top of the
// device's own per-call cost.  "layout_share" is the part of drawString spent laying out.
#include <benchmark/benchmark.h>

#include <time.h>

#include <string>
#include <vector>

#include "core/process_state.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/recording.h"
#include "render/fonts/font_drawing.h"
#include "render/fonts/font_natives.h"
#include "render/geometry/sprite_basis.h"
#include "render/state/camera_state.h"
#include "render/textures/texture_natives.h"
#include "tests/platform/gfx/present_parameters.h"

namespace {

constexpr int kGlyphs = 1000;

// The recording device with its log off, so it measures the front end, not the log's text.
IDirect3DDevice9* makeDevice(bool recording) {
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS params = testPresentParameters(640, 480, D3DFMT_X8R8G8B8, D3DFMT_D16);
  IDirect3DDevice9* made = nullptr;
  d3d->CreateDevice(D3DADAPTER_DEFAULT, recording ? D3DDEVTYPE_NULLREF : D3DDEVTYPE_HAL, nullptr,
                    D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &made);
  d3d->Release();
  if (made != nullptr && recording) gfx::setCallRecording(made, false);
  return made;
}

// A font of the 95 printable characters in 10 x 16 cells of a 256 x 256 texture.
FontHandle benchFont() {
  auto* font = new TextureFont;
  font->loaded = true;
  font->lineHeight = 16;
  font->textureWidth = font->textureHeight = 256;
  for (int c = 32; c < 127; ++c)
    font->glyphs[size_t(c)] = {true, (c - 32) % 25 * 10, (c - 32) / 25 * 16, 10, 16, 0, 16, 0};
  IDirect3DTexture9* texture = nullptr;
  device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
  font->texture = ownedHandle<TextureHandle>(texture);
  FontHandle handle;
  handle.bind(font, newCounterCell(), true);
  return handle;
}

// Forty lines of 25 letters and digits, broken by line feeds (which the font lacks).
std::string benchText() {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string text;
  for (int i = 0; i < kGlyphs; ++i) {
    text += letters[size_t(i) % letters.size()];
    if (i % 25 == 24) text += '\n';
  }
  return text;
}

// Host CPU of this thread: the GL driver's rasteriser threads and other processes on the
// machine do not count.
double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double timeDrawString(const vector3& position, float size, const std::string& text,
                      FontHandle& font) {
  const double start = threadMilliseconds();
  fontDrawString(position, size, text, &font);
  return threadMilliseconds() - start;
}

double timeRawCalls(const TextureFont& font, const D3DXMATRIX& world,
                    const std::vector<GlyphQuad>& laidOut) {
  const double start = threadMilliseconds();
  device->SetTransform(D3DTS_WORLD, &world);
  device->SetTexture(0, font.texture.get());
  for (const GlyphQuad& quad : laidOut) {
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.corners.data(), sizeof(GlyphVertex));
  }
  return threadMilliseconds() - start;
}

void drawString1000Glyphs(benchmark::State& state, bool recording) {
  device = makeDevice(recording);
  if (device == nullptr) {
    state.SkipWithError("no device");
    return;
  }
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  cameraState.position = {0, 0, -30};
  cameraState.target = {0, 0, 0};
  cameraState.up = {0, 1, 0};
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 4.0f / 3.0f, 0.1f, 100.0f);
  D3DXMATRIX view;
  const D3DXVECTOR3 eye(0, 0, -30), at(0, 0, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  device->SetTransform(D3DTS_PROJECTION, &projection);
  device->SetTransform(D3DTS_VIEW, &view);
  {
    FontHandle font = benchFont();
    const std::string text = benchText();
    const vector3 position(-10, 10, 0);
    StringLayout layout;
    layout.size = 0.4f;
    std::vector<GlyphQuad> laidOut;
    layoutString(*font.get(), layout, text, laidOut);
    const D3DXMATRIX world = spriteWorldMatrix(cameraSpriteBasis(), position, layout.size);

    double drawMs = 0, rawMs = 0, layoutMs = 0;
    for (auto _ : state) {
      device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
      device->BeginScene();
      // The first draws of a frame cost the most on GL: the two take turns going first.
      const bool drawStringFirst = state.iterations() % 2 == 0;
      double drawn = 0;
      if (drawStringFirst) drawn = timeDrawString(position, layout.size, text, font);
      rawMs += timeRawCalls(*font.get(), world, laidOut);
      if (!drawStringFirst) drawn = timeDrawString(position, layout.size, text, font);

      double start = threadMilliseconds();
      std::vector<GlyphQuad> quads;
      layoutString(*font.get(), layout, text, quads);
      benchmark::DoNotOptimize(quads.data());
      layoutMs += threadMilliseconds() - start;
      device->EndScene();
      device->Present(nullptr, nullptr, nullptr, nullptr);
      drawMs += drawn;
      state.SetIterationTime(drawn / 1000.0);
    }
    const double frames = double(state.iterations());
    state.counters["drawString_ms"] = drawMs / frames;
    state.counters["raw_calls_ms"] = rawMs / frames;
    state.counters["ratio_to_raw_calls"] = drawMs / rawMs;
    state.counters["layout_share"] = layoutMs / drawMs;
    state.counters["glyphs"] = double(laidOut.size());
  }
  device->Release();
  device = nullptr;
}

void drawStringRecording(benchmark::State& state) { drawString1000Glyphs(state, true); }
void drawStringOpenGL(benchmark::State& state) { drawString1000Glyphs(state, false); }

}  // namespace

BENCHMARK(drawStringRecording)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(drawStringOpenGL)->UseManualTime()->Unit(benchmark::kMillisecond);
