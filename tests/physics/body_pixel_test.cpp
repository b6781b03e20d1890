// A textured cube body drawn by `step` on the GL device (llvmpipe): seen face on through an
// identity view and an orthographic projection, its front facet covers the middle of the
// screen in the texture's colour, under the scene's world transform.
#include <gtest/gtest.h>

#include <cstring>

#include "core/process_state.h"
#include "physics/tokamak_simulation.h"
#include "render/textures/texture_natives.h"
#include "tests/platform/gfx/offscreen_device.h"

namespace {

TextureHandle solidTexture(D3DCOLOR colour) {
  TextureHandle texture = createTexture(4, 4);
  D3DLOCKED_RECT locked{};
  texture->LockRect(0, &locked, nullptr, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &colour, 4);
  texture->UnlockRect(0);
  return texture;
}

TEST(BodyPixels, ACubeShowsItsBaseTextureWhereItsFrontFacetProjects) {
  OffscreenDevice screen(32, 32);
  ASSERT_TRUE(screen);
  device = screen.get();
  // x and y from −2..2 onto the screen, depth 0..10.
  D3DXMATRIX identity, projection;
  D3DXMatrixIdentity(&identity);
  D3DXMatrixOrthoLH(&projection, 4, 4, 0, 10);
  screen->SetTransform(D3DTS_VIEW, &identity);
  screen->SetTransform(D3DTS_PROJECTION, &projection);
  D3DXMATRIX scene;
  D3DXMatrixTranslation(&scene, 0, 0, 5);
  screen->SetTransform(D3DTS_WORLD, &scene);
  screen->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);

  TokamakSimulation world(D3DXVECTOR3(0, 0, 0), 0.0f);
  world.addTexturedCube(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(2, 2, 2));
  world.bodies[0].baseTexture = solidTexture(0xFFFF0000);
  world.step(0.0f);
  world.step(0.02f);

  // The cube spans −1..1: screen pixels 8..23 on both axes.
  const std::vector<D3DCOLOR> pixels = screen.pixels();
  EXPECT_EQ(pixels[16 * 32 + 16] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(pixels[9 * 32 + 9] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(pixels[2 * 32 + 2] & 0xFFFFFF, 0x0000FFu);
  D3DXMATRIX after;
  screen->GetTransform(D3DTS_WORLD, &after);
  EXPECT_EQ(after, scene);
  device = nullptr;
}

}  // namespace
