// Glyphs drawn on llvmpipe land where the sprite basis puts glyph space, the right way up.
//
// With identity view and projection and the camera looking along +z, glyph space (x, y) at
// position (0, 0, 0.5) and size 0.5 lands at clip (0.5 x, -0.5 y); on a 64 x 64 target a clip
// x maps to column (x + 1) × 32 and a clip y to row (1 - y) × 32.  The test font's texture is
// red above green (font_files.h), so the upper half of every glyph is red.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "render/fonts/font_loader.h"
#include "render/fonts/font_natives.h"
#include "render/fonts/glyph_layout.h"
#include "render/geometry/sprite_basis.h"
#include "render/state/camera_state.h"
#include "store/rw_database_filesystem.h"
#include "tests/platform/gfx/offscreen_device.h"
#include "tests/render/fonts/font_files.h"

namespace {

constexpr D3DCOLOR kClear = 0x000000FF;
constexpr D3DCOLOR kRed = 0x00FF0000;
constexpr D3DCOLOR kGreen = 0x0000FF00;

struct Probe {
  UINT x, y;
  D3DCOLOR color;
};

class FontPixels : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen);
    device = screen.get();
    activeStore = &store;
    cameraState.position = {0, 0, -10};
    cameraState.target = {0, 0, 0};
    cameraState.up = {0, 1, 0};
    font = createFontFromFile(writeTestFontOfThisTest());
    ASSERT_TRUE(font);
  }
  void TearDown() override {
    activeStore = nullptr;
    device = nullptr;
  }

  void expectProbes(const std::vector<Probe>& probes) {
    const std::vector<D3DCOLOR> pixels = screen.pixels();
    for (const Probe& p : probes)
      EXPECT_TRUE(colorNear(pixels[size_t(p.y) * screen.width() + p.x], p.color, 2))
          << "at " << p.x << ", " << p.y;
  }

  OffscreenDevice screen{64, 64};
  RwDatabaseFilesystem store;
  FontHandle font;
};

// 'A' is the whole texture centred on the pen: x and y in [-1, 1], so columns and rows 16..48.
TEST_F(FontPixels, StringGlyphsAreCentredOnThePen) {
  screen->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
  screen->BeginScene();
  fontDrawString(vector3(0, 0, 0.5f), 0.5f, "A", &font);
  screen->EndScene();
  expectProbes({{20, 20, kRed}, {44, 20, kRed}, {20, 44, kGreen}, {44, 44, kGreen},
                {10, 32, kClear}, {54, 32, kClear}, {32, 10, kClear}, {32, 54, kClear}});
}

// 'B' is the texture's left half, 1 unit wide, hanging to the right of the pen: columns 32..48.
TEST_F(FontPixels, SingleCharactersHangToTheRightOfThePen) {
  screen->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
  screen->BeginScene();
  fontDrawCharacter(vector3(0, 0, 0.5f), 0.5f, "B", &font);
  screen->EndScene();
  expectProbes({{28, 20, kClear}, {36, 20, kRed}, {44, 44, kGreen}, {52, 20, kClear}});
}

// The drawers send a string's quads in one triangle-list draw; drawing each quad as its own
// two-triangle strip, with the same frame, must give exactly the same pixels, also where
// filtered glyphs overlap.
TEST_F(FontPixels, OneDrawPerStringGivesThePixelsOfOneStripPerGlyph) {
  screen->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  screen->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  const vector3 position(-0.613f, 0.271f, 0.5f);
  const float size = 0.137f;
  const std::string text = "ABAB\nBABA";

  screen->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
  screen->BeginScene();
  fontDrawStringFixed(position, size, 0.7f, 1.3f, text, &font);
  screen->EndScene();
  const std::vector<D3DCOLOR> batched = screen.pixels();

  StringLayout layout;
  layout.size = size;
  layout.advance = 0.7f;
  layout.lineSpacing = 1.3f;
  std::vector<GlyphQuad> quads;
  layoutString(*font.get(), layout, text, quads);
  ASSERT_EQ(quads.size(), 8u);
  screen->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
  screen->BeginScene();
  const D3DXMATRIX world = spriteWorldMatrix(cameraSpriteBasis(), position, size);
  screen->SetTransform(D3DTS_WORLD, &world);
  screen->SetTexture(0, font->texture.get());
  for (const GlyphQuad& quad : quads) {
    screen->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    screen->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.corners.data(), sizeof(GlyphVertex));
  }
  screen->EndScene();
  const std::vector<D3DCOLOR> perGlyph = screen.pixels();

  EXPECT_TRUE(batched == perGlyph);
  EXPECT_GT(std::count_if(batched.begin(), batched.end(), [](D3DCOLOR c) { return c != kClear; }),
            200);
}

}  // namespace
