// Everything the device remembers between calls, in the original's terms: the render,
// texture-stage and sampler state tables, transforms, lights, material, viewport, scissor,
// clip planes, bound textures, streams, indices, vertex format, render targets and the
// hooked program; and the defaults a fresh device starts from.  Shared by both backends so
// Get* answers are the same whichever executes the calls.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/gfx/d3d9.h"

namespace gfx {

struct HookedProgram;
class Surface;
class VertexBuffer;
class IndexBuffer;
class VertexDeclaration;
struct TextureStorage;

struct LightSlot {
  D3DLIGHT9 light;
  bool enabled = false;
};

struct StreamSource {
  VertexBuffer* buffer = nullptr;
  UINT offset = 0;
  UINT stride = 0;
};

constexpr UINT kMaxStreams = 8;
constexpr UINT kMaxRenderTargets = 4;
constexpr UINT kTransformTableSize = 512;  // VIEW .. WORLDMATRIX(255)
constexpr UINT kMaxClipPlanes = 6;

struct DeviceState {
  std::array<DWORD, D3DRS_TABLE_SIZE> renderStates{};
  std::array<std::array<DWORD, D3DTSS_TABLE_SIZE>, D3DMAXTEXTURESTAGES> stageStates{};
  std::array<std::array<DWORD, D3DSAMP_TABLE_SIZE>, D3DMAXSAMPLERS> samplerStates{};
  std::array<D3DMATRIX, kTransformTableSize> transforms{};
  std::map<DWORD, LightSlot> lights;
  std::vector<DWORD> enabledLights;  // in the order they were enabled
  D3DMATERIAL9 material{};
  D3DVIEWPORT9 viewport{};
  RECT scissor{};
  std::array<std::array<float, 4>, kMaxClipPlanes> clipPlanes{};
  std::array<IDirect3DBaseTexture9*, D3DMAXSAMPLERS> textures{};
  std::array<TextureStorage*, D3DMAXSAMPLERS> textureStorages{};
  std::array<StreamSource, kMaxStreams> streams{};
  IndexBuffer* indices = nullptr;
  DWORD fvf = 0;
  VertexDeclaration* declaration = nullptr;
  std::array<Surface*, kMaxRenderTargets> renderTargets{};
  Surface* depthStencil = nullptr;
  HookedProgram* program = nullptr;
  BOOL softwareVertexProcessing = FALSE;
  // Bumped by every change, so backends can skip re-sending what has not changed; the
  // raster version only by changes of render and sampler states, textures, viewport,
  // scissor and targets (not by transforms, lights or material, which change per object).
  uint64_t version = 1;
  uint64_t rasterVersion = 1;
};

// The reference defaults of a fresh device (ZENABLE follows EnableAutoDepthStencil).
void setDefaultStates(DeviceState& state, bool autoDepthStencil, float maxPointSize);

// The light a light index holds when it is enabled before any SetLight.
D3DLIGHT9 defaultLight();

D3DMATRIX identityMatrix();

}  // namespace gfx
