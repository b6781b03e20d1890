// Draw calls per second and host CPU time per call of the graphics device:
//   - small DrawPrimitiveUP batches (two triangles) with a state change before each, the
//     way demo scripts draw sprites and billboards, switching between two texture-stage
//     set-ups and a texture factor so both programs and uniforms change;
//   - one static vertex buffer of 100k triangles drawn with DrawPrimitive.
// Each runs on the recording backend (the front end's own cost: validation, state tables,
// logging switched off) and on the OpenGL backend (llvmpipe; includes the driver's CPU
// work).  The "programs" counter shows fixed-function programs are generated once per
// state combination, not per draw.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/device_statistics.h"
#include "platform/gfx/recording.h"

namespace {

struct Vertex {
  float x, y, z, rhw;
  D3DCOLOR color;
};

struct WorldVertex {
  float x, y, z;
  D3DCOLOR color;
};

IDirect3DDevice9* makeDevice(bool recording) {
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = 256;
  params.BackBufferHeight = 256;
  params.BackBufferFormat = D3DFMT_X8R8G8B8;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.Windowed = TRUE;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D16;
  params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  IDirect3DDevice9* device = nullptr;
  d3d->CreateDevice(D3DADAPTER_DEFAULT, recording ? D3DDEVTYPE_NULLREF : D3DDEVTYPE_HAL, nullptr,
                    D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device);
  if (device) gfx::clearRecordedCalls(device);
  d3d->Release();
  return device;
}

void smallBatchesWithStateChanges(benchmark::State& state, bool recording) {
  IDirect3DDevice9* device = makeDevice(recording);
  if (!device) {
    state.SkipWithError("no device");
    return;
  }
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  const Vertex quad[4] = {{8, 8, 0.5f, 1, 0xFFFF0000}, {24, 8, 0.5f, 1, 0xFF00FF00},
                          {8, 24, 0.5f, 1, 0xFF0000FF}, {24, 24, 0.5f, 1, 0xFFFFFFFF}};
  uint32_t i = 0;
  for (auto _ : state) {
    device->SetTextureStageState(0, D3DTSS_COLOROP, (i & 1) ? D3DTOP_ADD : D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF000000 | (i * 2654435761u >> 8));
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    if (++i % 1024 == 0) device->Present(nullptr, nullptr, nullptr, nullptr);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["programs"] = double(gfx::generatedProgramCount(device));
  device->Release();
}

void staticHundredThousandTriangles(benchmark::State& state, bool recording) {
  IDirect3DDevice9* device = makeDevice(recording);
  if (!device) {
    state.SkipWithError("no device");
    return;
  }
  constexpr UINT kTriangles = 100000;
  std::vector<WorldVertex> vertices;
  vertices.reserve(kTriangles * 3);
  for (UINT t = 0; t < kTriangles; ++t) {
    const float x = float(t % 300) / 150.0f - 1.0f, y = float(t / 300 % 300) / 150.0f - 1.0f;
    vertices.push_back({x, y, 0.5f, 0xFFFFFFFF});
    vertices.push_back({x + 0.006f, y, 0.5f, 0xFFFF0000});
    vertices.push_back({x, y + 0.006f, 0.5f, 0xFF0000FF});
  }
  IDirect3DVertexBuffer9* buffer = nullptr;
  const UINT bytes = UINT(vertices.size() * sizeof(WorldVertex));
  device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED,
                             &buffer, nullptr);
  void* data = nullptr;
  buffer->Lock(0, 0, &data, 0);
  std::memcpy(data, vertices.data(), bytes);
  buffer->Unlock();
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  device->SetStreamSource(0, buffer, 0, sizeof(WorldVertex));
  for (auto _ : state) {
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, kTriangles);
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kTriangles);
  state.counters["programs"] = double(gfx::generatedProgramCount(device));
  buffer->Release();
  device->Release();
}

BENCHMARK_CAPTURE(smallBatchesWithStateChanges, recording, true);
BENCHMARK_CAPTURE(smallBatchesWithStateChanges, opengl, false);
BENCHMARK_CAPTURE(staticHundredThousandTriangles, recording, true);
BENCHMARK_CAPTURE(staticHundredThousandTriangles, opengl, false)->Unit(benchmark::kMillisecond);

}  // namespace
