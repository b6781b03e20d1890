// The drawing frame on the recording device: the world transform of the sprite basis, the
// font's texture on stage 0, the glyphs' quads as one 20-byte triangle list, the world
// transform put back; nothing at all for an empty handle or a font that is not loaded.  Then all five
// drawers called from a compiled script under their declarations.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "core/process_state.h"
#include "render/fonts/font_loader.h"
#include "render/fonts/font_natives.h"
#include "render/fonts/register_fonts.h"
#include "render/geometry/vertex_buffer_builders.h"
#include "render/state/camera_state.h"
#include "render/textures/register_textures.h"
#include "render/textures/texture_natives.h"
#include "store/rw_database_filesystem.h"
#include "tests/render/fonts/font_files.h"
#include "tests/render/state/process_device_fixture.h"
#include "tests/scriptlib/script_runner.h"

namespace {

class FontDrawing : public ProcessDeviceTest {
 protected:
  void SetUp() override {
    ProcessDeviceTest::SetUp();
    activeStore = &store;
    // Looking along +z from (0, 0, -10): R = (-1, 0, 0), U = (0, 1, 0), F = (0, 0, -1).
    cameraState.position = {0, 0, -10};
    cameraState.target = {0, 0, 0};
    cameraState.up = {0, 1, 0};
    font = createFontFromFile(writeTestFontOfThisTest());
    sharedTexturedQuad();  // made on first use; its creation is not what these tests look at
    D3DXMatrixTranslation(&before, 7, 8, 9);
    device->SetTransform(D3DTS_WORLD, &before);
    calls();
  }
  void TearDown() override {
    activeStore = nullptr;
    ProcessDeviceTest::TearDown();
  }

  RwDatabaseFilesystem store;
  FontHandle font;
  D3DXMATRIX before;
};

// The 16 numbers of a logged matrix argument "[a b c ...]".
std::vector<float> matrixIn(const std::string& call) {
  std::istringstream numbers(call.substr(call.find('[') + 1));
  std::vector<float> values(16);
  for (float& v : values) numbers >> v;
  return values;
}

TEST_F(FontDrawing, OneTriangleListOfTheGlyphsInsideTheSpriteFrame) {
  const vector3 position(1, 2, 3);
  fontDrawString(position, 0.5f, "AB", &font);
  const Calls drawn = calls();
  ASSERT_EQ(drawn.size(), 5u) << testing::PrintToString(drawn);
  // B × S(0.5) × T(1, 2, 3) with B rows (-R, 0), (-U, 0), (F, 0), (0, 0, 0, 1).
  EXPECT_EQ(drawn[0].rfind("SetTransform(256, [", 0), 0u);
  const std::vector<float> world = matrixIn(drawn[0]);
  const float expected[16] = {0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, -0.5f, 0, 1, 2, 3, 1};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(world[size_t(i)] + 0.0f, expected[i]) << i;
  EXPECT_EQ(drawn[1].rfind("SetTexture(0, Texture#", 0), 0u) << drawn[1];
  EXPECT_EQ(drawn[2], "SetFVF(0x00000102)");
  EXPECT_EQ(drawn[3], "DrawPrimitiveUP(4, 4, 20)");
  EXPECT_EQ(drawn[4], "SetTransform(256, [1 0 0 0 0 1 0 0 0 0 1 0 7 8 9 1])");
}

TEST_F(FontDrawing, EmptyHandlesAndUnloadedFontsDrawNothing) {
  FontHandle empty;
  FontHandle unloaded;
  unloaded.bind(new TextureFont, newCounterCell(), true);
  const vector3 position(0, 0, 0);
  for (FontHandle* handle : {&empty, &unloaded}) {
    fontDrawCharacter(position, 1, "A", handle);
    fontDrawString(position, 1, "A", handle);
    fontDrawStringFixed(position, 1, 1, 1, "A", handle);
    fontDrawTextBlock(position, position, vector3(5, 5, 0), 1, 0, 0, "A", handle);
    fontDrawStringCircle(position, 1, 1, 0, "A", handle);
  }
  EXPECT_EQ(calls(), Calls{});
}

// A text whose glyphs are all missing still sets up and restores the frame.
TEST_F(FontDrawing, TextWithoutGlyphsKeepsTheFrame) {
  fontDrawString(vector3(0, 0, 0), 1, "xyz", &font);
  const Calls drawn = calls();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[2], "SetTransform(256, [1 0 0 0 0 1 0 0 0 0 1 0 7 8 9 1])");
}

void registerTexturesAndFonts(asIScriptEngine* engine) {
  registerTextures(engine);
  registerFonts(engine);
}

TEST_F(FontDrawing, ScriptsDrawThroughEveryDeclaration) {
  ScriptRunner runner(registerTexturesAndFonts);
  ASSERT_EQ(runner.compile(R"(
    int run() {
      font f = createFontFromFile("ScriptsDrawThroughEveryDeclaration");
      font none;
      font copy;
      copy = f;
      vector3 p(0, 0, 0);
      copy.drawCharacter(p, 1, "A");
      f.drawString(p, 1, "AB");
      f.drawStringFixed(p, 1, 2, 3, "A B");
      f.drawTextBlock(p, vector3(0, 0, 0), vector3(10, 10, 0), 1, 0, 0, "ABAB");
      f.drawStringCircle(p, 1, 2, 0, "BB");
      none.drawString(p, 1, "AB");
      font missing = createFontFromFile("no such font");
      missing.drawString(p, 1, "AB");
      return 0;
    }
  )"), "");
  calls();
  EXPECT_EQ(runner.run<int>("int run()"), 0);
  // One draw per drawer, two triangles per glyph.
  Calls draws;
  for (const std::string& call : calls())
    if (call.rfind("DrawPrimitiveUP", 0) == 0) draws.push_back(call);
  EXPECT_EQ(draws, (Calls{"DrawPrimitiveUP(4, 2, 20)", "DrawPrimitiveUP(4, 4, 20)",
                          "DrawPrimitiveUP(4, 4, 20)", "DrawPrimitiveUP(4, 8, 20)",
                          "DrawPrimitiveUP(4, 4, 20)"}));
}

}  // namespace
