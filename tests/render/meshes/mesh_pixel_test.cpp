// A lit teapot through the fixed-function pipeline on llvmpipe: white directional light from
// the camera, a grey material, the teapot at the origin seen from -z.  The lit area covers what
// the transforms project the teapot onto, it is centred, and no pixel is brighter than the
// lighting formula allows.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/process_state.h"
#include "platform/math/d3dx_math.h"
#include "render/meshes/mesh_methods.h"
#include "render/meshes/mesh_natives.h"
#include "tests/platform/gfx/offscreen_device.h"

namespace {

constexpr UINT kSize = 64;

TEST(MeshPixels, ALitTeapotIsDrawnInTheMiddle) {
  OffscreenDevice screen(kSize, kSize);
  ASSERT_TRUE(screen);
  device = screen.get();
  screen->SetRenderState(D3DRS_LIGHTING, TRUE);
  screen->SetRenderState(D3DRS_ZENABLE, TRUE);
  screen->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  const D3DXMATRIX toClip = screen.lookAt({0, 0, -5}, {0, 0, 0}, {0, 1, 0}, D3DX_PI / 4);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 1};
  light.Direction = {0, 0, 1};
  screen->SetLight(0, &light);
  screen->LightEnable(0, TRUE);
  D3DMATERIAL9 material{};
  material.Diffuse = {0.5f, 0.5f, 0.5f, 1};
  screen->SetMaterial(&material);
  screen->SetRenderState(D3DRS_AMBIENT, 0);

  screen->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  screen->BeginScene();
  MeshHandle teapot = createTeapot();
  meshDraw(teapot);
  screen->EndScene();

  // Where the transforms put the teapot: its vertices through world, view and projection and
  // the viewport mapping (pixel centres at integer coordinates).
  float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
  const float* v = nullptr;
  teapot->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(const_cast<float**>(&v)));
  for (DWORD i = 0; i < teapot->GetNumVertices(); ++i) {
    D3DXVECTOR4 clip;
    const D3DXVECTOR3 p(v[i * 6], v[i * 6 + 1], v[i * 6 + 2]);
    D3DXVec3Transform(&clip, &p, &toClip);
    const float x = (clip.x / clip.w + 1) * kSize / 2 - 0.5f;
    const float y = (1 - clip.y / clip.w) * kSize / 2 - 0.5f;
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
  teapot->UnlockVertexBuffer();

  const std::vector<D3DCOLOR> pixels = screen.pixels();
  UINT litLeft = kSize, litRight = 0, litTop = kSize, litBottom = 0, brightest = 0;
  int lit = 0;
  for (UINT y = 0; y < kSize; ++y)
    for (UINT x = 0; x < kSize; ++x) {
      const UINT blue = pixels[y * kSize + x] & 0xFF;
      brightest = std::max(brightest, blue);
      if (blue == 0) continue;
      ++lit;
      litLeft = std::min(litLeft, x), litRight = std::max(litRight, x);
      litTop = std::min(litTop, y), litBottom = std::max(litBottom, y);
    }
  EXPECT_GT(lit, int(kSize * kSize / 20));
  EXPECT_NEAR(litLeft, left, 1.0);
  EXPECT_NEAR(litRight, right, 1.0);
  EXPECT_NEAR(litTop, top, 1.0);
  EXPECT_NEAR(litBottom, bottom, 1.0);
  // Centred: the body's axis is the screen's middle column (31.5) and the picture's height is
  // split evenly within the perspective's lean; the spout reaches further than the handle.
  EXPECT_NEAR((left + right) / 2, 33.5, 1.0);
  EXPECT_NEAR((top + bottom) / 2, 31.5, 1.5);
  // Diffuse 0.5 x light 1 x N.L at most 1, no ambient: never brighter than 128 (0.5 x 255).
  EXPECT_LE(brightest, 128u);
  EXPECT_GE(brightest, 120u);  // some normal faces the light squarely
  teapot = MeshHandle();
  device = nullptr;
}

}  // namespace
