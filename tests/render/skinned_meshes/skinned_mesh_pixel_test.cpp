// The skinned bar half-way through its bend, drawn unlit on llvmpipe: where the blend formula
// (v' = w v B1 + (1 - w) v B2) puts the bent half, pixels are drawn; where the bar would lie
// unbent, they are not.
#include <gtest/gtest.h>

#include <filesystem>

#include <cmath>

#include "core/process_state.h"

#include "platform/math/d3dx_math.h"
#include "render/skinned_meshes/skinned_mesh_natives.h"
#include "store/rw_database_filesystem.h"
#include "tests/platform/gfx/offscreen_device.h"

namespace {

constexpr UINT kSize = 64;

TEST(SkinnedMeshPixels, TheBentHalfIsDrawnWhereTheBonesPutIt) {
  OffscreenDevice screen(kSize, kSize);
  ASSERT_TRUE(screen);
  device = screen.get();
  RwDatabaseFilesystem store;
  activeStore = &store;
  // A demo reads only inside its folder: the fixtures' folder is the demo's here.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(std::string(std::getenv("QUILL_SOURCE_DIR")) +
                                "/tests/platform/mesh/fixtures");
  const D3DXMATRIX toClip = screen.lookAt({1, 0.4f, -5}, {1, 0.4f, 0}, {0, 1, 0}, D3DX_PI / 4);
  screen->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  screen->BeginScene();
  SkinnedMeshHandle bar = createSkinnedMeshFromFile("bar_txt.x");
  std::filesystem::current_path(previous);
  ASSERT_TRUE(bar);
  bar->overloadMaterial = true;  // unlit white: the material plays no part
  bar->overloadTexture = true;
  skinnedMeshDraw(bar, -0.5f);
  screen->EndScene();

  auto pixelAt = [&](float x, float y) {
    D3DXVECTOR4 clip;
    const D3DXVECTOR3 p(x, y, 0);
    D3DXVec3Transform(&clip, &p, &toClip);
    const int column = int(std::lround((clip.x / clip.w + 1) * kSize / 2 - 0.5f));
    const int row = int(std::lround((1 - clip.y / clip.w) * kSize / 2 - 0.5f));
    return screen.pixel(UINT(column), UINT(row));
  };
  // Bone2 turned 45 degrees about (1, 0, 0): the far ring's centre at (1 + cos 45°, sin 45°).
  const float c = std::cos(D3DX_PI / 4), s = std::sin(D3DX_PI / 4);
  EXPECT_NE(pixelAt(1 + 0.8f * c, 0.8f * s), 0u) << "the bent half is missing";
  EXPECT_NE(pixelAt(0.4f, 0), 0u) << "the first half is missing";
  EXPECT_EQ(pixelAt(1.8f, 0), 0u) << "the second half did not bend";
  bar = SkinnedMeshHandle();
  activeStore = nullptr;
  device = nullptr;
}

}  // namespace
