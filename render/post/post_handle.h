// What createBlur makes (`PostProcessData`: the 17 screen quads of the blur-and-glow recipe in
// one vertex buffer, their weights and target switches) and the handle scripts hold to it
// (`PostProcessHandle`, the script type `postProcess`, empty by default).
//
// Use:
//   PostProcessHandle blur = createBlur(800, 600, 1.0);
//   executePostProcess(*blur, a, b, 0.8f);   // a holds the glowing picture afterwards
#pragma once

#include <array>
#include <cstdint>

#include "platform/gfx/d3d9.h"
#include "render/textures/texture_handle.h"
#include "store/rw_smart_pointer.h"

inline constexpr int kBlurQuadCount = 17;

// One corner of a quad: pre-transformed position, white diffuse, texture coordinates.
struct BlurVertex {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float u, v;
};
static_assert(sizeof(BlurVertex) == 28);

// Target switches of the recipe: before a quad, keep drawing where the last one drew (0),
// draw into A from B (-1), or into B from A (-2).
inline constexpr int32_t kSwitchNone = 0;
inline constexpr int32_t kSwitchToA = -1;
inline constexpr int32_t kSwitchToB = -2;

class PostProcessData {
 public:
  PostProcessData() = default;
  virtual ~PostProcessData();
  PostProcessData(const PostProcessData&) = delete;
  PostProcessData& operator=(const PostProcessData&) = delete;

  IDirect3DVertexBuffer9* vertexBuffer = nullptr;
  std::array<float, kBlurQuadCount> weights{};
  std::array<int32_t, kBlurQuadCount> switches{};
  uint32_t fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
  uint32_t primitiveType = D3DPT_TRIANGLESTRIP;
  uint32_t primitivesPerQuad = 2;
  int32_t quadCount = kBlurQuadCount;
  uint32_t bytesPerQuad = 4 * sizeof(BlurVertex);
  uint32_t stride = sizeof(BlurVertex);
  // The common render target of id -1 and the blur's size: reserved so that scripts asking for
  // it get the same texture; the recipe itself does not draw into it.
  TextureHandle renderTarget;
};

using PostProcessHandle = RwSmartPointer<PostProcessData, DeleteDestruct, TypeNameFunctor>;
