// Textures on the GL device, checked by pixels: render-to-texture clears opaque and runs the
// scene function on the texture, fill by script packs bytes as the rule says, the three
// overlays cover exactly their rectangles, and the back buffer copies into a texture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/process_state.h"
#include "render/state/register_render_state.h"
#include "render/textures/register_textures.h"
#include "render/textures/texture_natives.h"
#include "render/textures/texture_methods.h"
#include "script/script_manager.h"
#include "scriptlib/register_math_types.h"
#include "scriptlib/register_strings.h"
#include "tests/platform/gfx/offscreen_device.h"

namespace {

// Colours as 0xRRGGBB with a zero top byte; screen pixels are compared with these, while
// render-target words read through targetPixels are compared with full 0xAARRGGBB values.
constexpr D3DCOLOR kBlue = 0x0000FF, kGreen = 0x00FF00;

// SetUp points the process-wide device and screen size at the fixture's 32×32 screen before each
// test, and TearDown sets device back to null so no test keeps a pointer to a screen destroyed
// with the fixture.
class TexturePixelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so no test runs without a device.
    ASSERT_TRUE(screen);
    device = screen.get();
    screenWidth = 32;
    screenHeight = 32;
  }
  void TearDown() override { device = nullptr; }

  // Level 0 of a render-target texture, as ARGB words.
  std::vector<D3DCOLOR> targetPixels(const TextureHandle& texture) {
    IDirect3DSurface9* surface = nullptr;
    texture->GetSurfaceLevel(0, &surface);
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                        &copy, nullptr);
    device->GetRenderTargetData(surface, copy);
    D3DLOCKED_RECT locked{};
    copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    std::vector<D3DCOLOR> words(size_t(desc.Width) * desc.Height);
    // Each row is copied on its own because locked.Pitch can be larger than Width × 4; the 4 bytes
    // per pixel assume a 32-bit format.
    for (UINT y = 0; y < desc.Height; ++y)
      std::memcpy(&words[y * desc.Width], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
                  desc.Width * 4);
    copy->UnlockRect();
    copy->Release();
    // Releases the reference GetSurfaceLevel added to the texture's level 0.
    surface->Release();
    return words;
  }

  // Writes the colour word into all 16 pixels of a 4×4 texture, stepping rows by Pitch, then calls
  // GenerateMipSubLevels so any lower levels are rebuilt from level 0.
  TextureHandle solidTexture(D3DCOLOR color) {
    TextureHandle texture = createTexture(4, 4);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &color, 4);
    texture->UnlockRect(0);
    texture->GenerateMipSubLevels();
    return texture;
  }

  // Which pixels of the screen show the overlay (green) rather than the clear colour (blue).
  void expectCovered(int left, int top, int right, int bottom) {
    const std::vector<D3DCOLOR> pixels = screen.pixels();
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const bool inside = x >= left && x < right && y >= top && y < bottom;
        ASSERT_EQ(pixels[y * 32 + x], inside ? kGreen : kBlue) << "pixel " << x << ", " << y;
      }
  }

  // Its 32×32 matches the screen size set in SetUp and the loop bounds in expectCovered.
  OffscreenDevice screen{32, 32};
};

const ScriptRegistration kTextureInterface[] = {{"strings", registerStringType},
                                                {"math value types", registerMathTypes},
                                                {"textures", registerTextures},
                                                {"render state", registerRenderState}};

TEST_F(TexturePixelTest, RenderToTextureClearsOpaqueAndDrawsIntoTheTexture) {
  ScriptManager manager(kTextureInterface);
  std::string errors;
  ASSERT_TRUE(compileScriplet("painter", R"(
      void paintGreen() { clearColorBuffer(color(0, 1, 0, 0)); }
      void nothing() {}
      void render(float t) {}
  )", manager, errors)) << errors;
  // The screen is cleared opaque blue first, so a later blue pixel shows the texture drawing never
  // reached it.
  screen->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);

  TextureHandle target = createRenderTarget(16, 8);
  // "nothing" draws nothing, so the target holds only the clear: color(1, 0, 0, 0) has alpha 0 yet
  // reads back 0xFFFF0000, so the clear is made opaque.
  textureRenderToTexture(target, "painter", "nothing", color(1, 0, 0, 0));
  for (D3DCOLOR p : targetPixels(target)) ASSERT_EQ(p, 0xFFFF0000u);

  // paintGreen's own clear shows in the texture, so the scene function ran with the texture as
  // target.
  textureRenderToTexture(target, "painter", "paintGreen", color(1, 0, 0, 0));
  for (D3DCOLOR p : targetPixels(target)) ASSERT_EQ(p, 0xFF00FF00u);
  EXPECT_EQ(screen.pixel(5, 5), kBlue);  // the screen's target is back and untouched

  // A target of another size than the screen (the depth buffer in use must still cover it):
  // the overlay's size is the target's, and it covers all of it.
  setSharedTexture("green", solidTexture(0xFF00FF00));
  // Compiling again under "painter" gives the scene a global texture fetched from the one just
  // shared as "green".
  ASSERT_TRUE(compileScriplet("painter", R"(
      texture sharedGreen = getSharedTexture("green");
      void overlayGreen() { sharedGreen.renderOverlay(0, 0); }
      void render(float t) {}
  )", manager, errors)) << errors;
  // 24 × 30 differs from both the 32×32 screen and the earlier 16×8 target; all 720 pixels must
  // turn green.
  TextureHandle tall = createRenderTarget(24, 30);
  textureRenderToTexture(tall, "painter", "overlayGreen", color(1, 0, 0, 0));
  const std::vector<D3DCOLOR> pixels = targetPixels(tall);
  for (size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(pixels[i], 0xFF00FF00u) << "pixel " << i;
}

TEST_F(TexturePixelTest, FillByScriptPacksTruncatedBytesBlueFirst) {
  ScriptManager manager(kTextureInterface);
  std::string errors;
  // Every pixel gets (1, 0.5, 0, 0.25) and pixel 1 is then overwritten, so pixel 0 checks plain
  // truncation (0.5 × 255 = 127.5 → 127) and pixel 1 checks negative and over-range values.
  ASSERT_TRUE(compileScriplet("filler", R"(
      void fillIt(int w, int h, vectorN &inout data) {
        for (int i = 0; i < w * h; i++) data.set4(i, 1.0, 0.5, 0.0, 0.25);
        data.set4(1, -0.5, 2.0, 0.999, 1.0);
      }
      void render(float t) {}
  )", manager, errors)) << errors;
  TextureHandle texture = createTexture(4, 2);
  textureFill(texture, "filler", "fillIt");
  vectorN words;
  int width = 0, height = 0;
  textureGetTextureData(texture, 4, words, width, height);  // a, r, g, b per pixel
  // 4 × 2 = 8 pixels, four floats each.
  ASSERT_EQ(words.size(), 32);
  // (1, 0.5, 0, 0.25) → bytes 255, 127, 0, 63 in bits 0-7, 8-15, 16-23, 24-31.
  EXPECT_EQ(words.get(0), 63 / 255.0f);
  EXPECT_EQ(words.get(1), 0.0f);
  EXPECT_EQ(words.get(2), 127 / 255.0f);
  EXPECT_EQ(words.get(3), 1.0f);
  // (−0.5, 2, 0.999, 1) → |−0.5| → 127, 510 & 255 = 254, 254, 255.
  EXPECT_EQ(words.get(4), 1.0f);
  EXPECT_EQ(words.get(5), 254 / 255.0f);
  EXPECT_EQ(words.get(6), 254 / 255.0f);
  EXPECT_EQ(words.get(7), 127 / 255.0f);
}

TEST_F(TexturePixelTest, OverlaysCoverTheirRectangles) {
  TextureHandle green = solidTexture(0xFF00FF00);
  struct Case {
    const char* name;
    void (*draw)(TextureHandle&);
    int left, top, right, bottom;
  };
  // renderOverlay draws a screen-sized quad moved by (x, y) pixels, so (−16, 0) leaves x 0 to 15
  // green; scaled overlays are centred at 16 + x·32 across and 16 + y·32 down, so (0.25, −0.25,
  // 0.5, 0.25) gives a 16×8 rectangle centred at (24, 8), that is x 16 to 31 and y 4 to 11.
  const Case cases[] = {
      {"renderOverlay(8, 4)", [](TextureHandle& t) { textureRenderOverlay(t, 8, 4); }, 8, 4, 32, 32},
      {"renderOverlay(-16, 0)", [](TextureHandle& t) { textureRenderOverlay(t, -16, 0); }, 0, 0, 16, 32},
      {"renderScaledOverlay(0, 0, 0.5, 0.5)",
       [](TextureHandle& t) { textureRenderScaledOverlay(t, 0, 0, 0.5f, 0.5f); }, 8, 8, 24, 24},
      {"renderScaledOverlay(0.25, -0.25, 0.5, 0.25)",
       [](TextureHandle& t) { textureRenderScaledOverlay(t, 0.25f, -0.25f, 0.5f, 0.25f); }, 16, 4, 32, 12},
      {"renderOverlayForVertexShader",
       [](TextureHandle& t) { textureRenderOverlayForVertexShader(t, 3, 3); }, 0, 0, 32, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Colour and depth are cleared before each case, so no case sees the previous case's green or
    // depth values.
    screen->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    screen->BeginScene();
    c.draw(green);
    screen->EndScene();
    expectCovered(c.left, c.top, c.right, c.bottom);
    // Every overlay must leave depth writes enabled after it draws.
    DWORD zWrite = 0;
    device->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
    EXPECT_EQ(zWrite, TRUE);
  }
}

TEST_F(TexturePixelTest, CopyFromBackBufferAndCopyTo) {
  screen->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0);
  TextureHandle target = createRenderTarget(32, 32);
  textureCopyFromBackBuffer(target);
  // Only the colour bits are compared; the alpha of the copied pixels is masked off.
  for (D3DCOLOR p : targetPixels(target)) ASSERT_EQ(p & 0xFFFFFF, 0x336699u);

  TextureHandle source = solidTexture(0xFF123456);
  TextureHandle destination = createTexture(4, 4);
  textureCopyTo(source, destination);
  vectorN data;
  int width = 0, height = 0;
  // With mode 5, element 0 holds red 0x12 and element 2 blue 0x56 of 0xFF123456, an order unlike
  // mode 4's a, r, g, b.
  textureGetTextureData(destination, 5, data, width, height);
  EXPECT_EQ(data.get(0), 0x12 / 255.0f);
  EXPECT_EQ(data.get(2), 0x56 / 255.0f);
}

}  // namespace
