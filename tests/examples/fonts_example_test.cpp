// The fonts example as a user makes it: its font baked by quill-font from DejaVu Sans Bold by
// the example's own generator, played by the real `quill` in a headless capture.  The text
// drawn with drawString, drawStringFixed and drawCharacter must show where the layout puts it:
// the glyph quads of the baked font, laid out as the player lays them out, taken through the
// sprite basis, the camera's view and the perspective the script sets (D3DX formulas) onto the
// 320 x 240 frame.  Every glyph's quad holds white text pixels; along a line, the pixels
// between the quads stay background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/image/image_decoder.h"
#include "platform/math/d3dx_math.h"
#include "render/fonts/glyph_layout.h"
#include "render/fonts/mini_reader.h"
#include "render/geometry/sprite_basis.h"
#include "tests/app/example_demo.h"
#include "tests/app/player_process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// From demos/examples/fonts/text.scr.
const D3DXVECTOR3 kEye(0, 0, -10), kTarget(0, 0, 0), kUp(0, 1, 0);
constexpr float kFieldOfViewDegrees = 45.0f;

struct Box {
  int left, top, right, bottom;  // pixels, right and bottom excluded
};

class FontsExample : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ExampleDemo demo("fonts", "fonts_example", {"main.demo", "text.scr"});
    if (!demo.runCommand("sh " + shellQuoted((demo.source / "make_assets.sh").string()) + " " +
                             shellQuoted(QUILL_FONT_TOOL) + " " + shellQuoted(demo.folder.string()),
                         "make_assets.sh")) {
      setupError_ = demo.error;
      return;
    }
    run_ = demo.folder;
    player_ = runPlayerProcess(run_, {"--capture", "frames", "--frames", "2", "--mode",
                                      std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                      "main.demo"});
  }

  void SetUp() override {
    ASSERT_EQ(setupError_, "") << setupError_;
    ASSERT_EQ(player_.exitCode, 0) << player_.output;
    std::ifstream in(run_ / "title.mini", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    MiniTextureLine texture;
    ASSERT_TRUE(readMiniFont(text.c_str(), "title.mini", font_, texture));
    std::ifstream png(run_ / "frames" / "frame_00001.png", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(png), std::istreambuf_iterator<char>()};
    ASSERT_TRUE(decodeImage(bytes.data(), bytes.size(), frame_));
    ASSERT_EQ(frame_.width, kWidth);
  }

  // The screen box of a glyph-space quad drawn at `position` and `size`.
  static Box screenBox(const GlyphQuad& quad, const D3DXVECTOR3& position, float size) {
    const D3DXMATRIX world =
        spriteWorldMatrix(spriteBasis(kEye, kTarget, kUp, 0, 0), position, size);
    D3DXMATRIX view, projection, all, worldView;
    D3DXMatrixLookAtLH(&view, &kEye, &kTarget, &kUp);
    D3DXMatrixPerspectiveFovLH(&projection, kFieldOfViewDegrees * 3.1416f / 180.0f,
                               float(kWidth) / float(kHeight), 0.1f, 100.0f);
    D3DXMatrixMultiply(&worldView, &world, &view);
    D3DXMatrixMultiply(&all, &worldView, &projection);
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const GlyphVertex& corner : quad.corners) {
      const D3DXVECTOR3 local(corner.x, corner.y, 0);
      D3DXVECTOR3 clip;
      D3DXVec3TransformCoord(&clip, &local, &all);
      const float x = (clip.x + 1) / 2 * kWidth, y = (1 - clip.y) / 2 * kHeight;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    return {int(std::floor(left)), int(std::floor(top)), int(std::ceil(right)),
            int(std::ceil(bottom))};
  }

  // White text: the smallest channel; the dark blue background stays low.
  int whiteness(int x, int y) const {
    const uint32_t p = frame_.pixels[size_t(y) * kWidth + x];
    return std::min({int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)});
  }

  int whitestIn(const Box& box) const {
    int best = 0;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, kHeight); ++y)
      for (int x = std::max(box.left, 0); x < std::min(box.right, kWidth); ++x)
        best = std::max(best, whiteness(x, y));
    return best;
  }

  // Each inked glyph's box holds text; between the first and last box, along the line, no
  // pixel outside every box (by a pixel's margin for filtering) is text.
  void expectLine(const std::string& text, const std::vector<GlyphQuad>& quads,
                  const D3DXVECTOR3& position, float size) {
    std::vector<Box> boxes;
    std::string inked;
    for (size_t i = 0; i < quads.size(); ++i) boxes.push_back(screenBox(quads[i], position, size));
    for (const char c : text)
      if (c != '\n' && font_.glyphs[static_cast<unsigned char>(c)].present && c != '^') inked += c;
    ASSERT_EQ(inked.size(), boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (inked[i] != ' ') {
        EXPECT_GT(whitestIn(boxes[i]), 200) << "no '" << inked[i] << "' of " << text;
      }
    }
    const Box& first = boxes.front();
    const Box& last = boxes.back();
    for (int y = first.top + 1; y < first.bottom - 1; ++y)
      for (int x = first.left; x < last.right; ++x) {
        const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
          return x >= b.left - 1 && x < b.right + 1 && y >= b.top - 1 && y < b.bottom + 1;
        });
        if (!inside) {
          EXPECT_LT(whiteness(x, y), 60) << "text between the glyphs of " << text << " at " << x
                                         << ", " << y;
        }
      }
  }

  static inline std::string setupError_;
  static inline fs::path run_;
  static inline PlayerRun player_;
  TextureFont font_;
  ArgbImage frame_;
};

TEST_F(FontsExample, DrawStringPutsItsGlyphsWhereTheLayoutDoes) {
  StringLayout layout;
  layout.size = 0.35f;
  std::vector<GlyphQuad> quads;
  layoutString(font_, layout, "Quill fonts", quads);
  expectLine("Quill fonts", quads, {-3.4f, 2.5f, 0}, 0.35f);
}

TEST_F(FontsExample, DrawStringFixedSpacesItsGlyphsEvenly) {
  StringLayout layout;
  layout.size = 0.25f;
  layout.advance = 1.1f;
  std::vector<GlyphQuad> quads;
  layoutString(font_, layout, "0123456789", quads);
  expectLine("0123456789", quads, {-3.4f, 1.4f, 0}, 0.25f);
}

TEST_F(FontsExample, DrawCharacterHangsRightOfItsPosition) {
  const GlyphQuad quad = glyphQuad(font_, font_.glyphs['Q'], GlyphAnchor::LeftEdge, 0, 0, 0);
  const Box box = screenBox(quad, {-3.4f, -1.6f, 0}, 0.6f);
  EXPECT_GT(whitestIn(box), 200);
  // Left of the position, where a centred glyph would have reached, there is no text.
  EXPECT_LT(whitestIn({box.left - (box.right - box.left) / 2, box.top, box.left - 1, box.bottom}), 60);
}

}  // namespace
