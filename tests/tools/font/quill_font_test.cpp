// quill-font: its command line, the packer, and bakes of DejaVu Sans (fonts-dejavu-core) read
// back with the player's own ".mini" reader and picture decoder.  Placement is checked with
// the player's glyph quads: glyphs that sit on the baseline in the face ('H', 'x', 'o') end on
// one line in glyph space, and a descender ('p') reaches below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/image/image_decoder.h"
#include "render/fonts/glyph_layout.h"
#include "render/fonts/mini_reader.h"
#include "tools/font/atlas_packing.h"
#include "tools/font/bake_options.h"
#include "tools/font/font_baker.h"

namespace {

// Reads in binary mode so the "\r\n" line ends of a .mini file reach the tests unchanged; a
// missing file gives an empty string.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts the program name in front, because parseBakeArguments takes an argc/argv pair whose first
// entry is the program.
bool parse(std::vector<const char*> arguments, BakeOptions& options, std::string& error) {
  arguments.insert(arguments.begin(), "quill-font");
  return parseBakeArguments(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

TEST(QuillFontOptions, CharacterRangesAndDefaults) {
  BakeOptions options;
  std::string error;
  // Hex and decimal codes mix. 65 comes twice, once from 0x41-0x43 and once alone, yet appears
  // once in the result, and the list comes out sorted.
  ASSERT_TRUE(parse({"DejaVu Sans", "--size", "24", "-o", "out/fonts/title", "--chars",
                     "0x41-0x43,32,65,250-255"}, options, error)) << error;
  EXPECT_EQ(options.codes, (std::vector<int>{32, 65, 66, 67, 250, 251, 252, 253, 254, 255}));
  // The texture name is the last part of -o with ".tga" added, so "out/fonts/title" gives
  // "title.tga".
  EXPECT_EQ(options.textureName, "title.tga");
  EXPECT_EQ(options.padding, 2);
  // options = {} clears the previous result inside the call; with no --chars the codes default to
  // 32..126.
  ASSERT_TRUE(parse({"face.ttf", "--size", "8", "-o", "x", "--texture-name", "fonts\\x.tga"},
                    options = {}, error));
  EXPECT_EQ(options.codes.size(), 95u);  // 32..126
  // An explicit --texture-name is taken as written, backslash included.
  EXPECT_EQ(options.textureName, "fonts\\x.tga");
}

TEST(QuillFontOptions, RefusesWhatItCannotBake) {
  struct Case {
    std::vector<const char*> arguments;
    const char* error;
  };
  // Each bad command line must fail with exactly this text. The cases cover a range beyond 255 or
  // reversed, a size outside 1..512 or with a unit, missing essentials, clashing options, two
  // faces, an option without its value and an unknown option.
  const Case cases[] = {
      {{"f", "--size", "24", "-o", "x", "--chars", "32-300"},
       "--chars: \"32-300\" is not a code or range of codes in 0..255"},
      {{"f", "--size", "24", "-o", "x", "--chars", "90-80"},
       "--chars: \"90-80\" is not a code or range of codes in 0..255"},
      {{"f", "--size", "0", "-o", "x"}, "--size takes a whole number in 1..512, not \"0\""},
      {{"f", "--size", "12px", "-o", "x"}, "--size takes a whole number in 1..512, not \"12px\""},
      {{"f", "-o", "x"}, "a face, --size and -o are needed"},
      {{"f", "--size", "9", "-o", "x", "--outline", "1", "--glow", "2"},
       "--outline and --glow do not go together"},
      {{"f", "g", "--size", "9", "-o", "x"}, "more than one face given: \"f\" and \"g\""},
      {{"f", "--size"}, "--size needs a value"},
      {{"f", "--bold", "1"}, "unknown option --bold"},
  };
  for (const Case& c : cases) {
    BakeOptions options;
    std::string error;
    EXPECT_FALSE(parse(c.arguments, options, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
  BakeOptions options;
  std::string error;
  // --help also returns false, but with an empty error, which is how a caller tells a request for
  // help from a mistake.
  EXPECT_FALSE(parse({"--help"}, options, error));
  EXPECT_EQ(error, "");
}

TEST(AtlasPacking, PlacesEveryImageInsideWithPaddingAround) {
  std::vector<AtlasSize> sizes;
  // Sixty sizes with widths 5..21 and heights 9..19, plus one empty image.
  for (int i = 0; i < 60; ++i) sizes.push_back({5 + i % 17, 9 + i % 11});
  sizes.push_back({0, 0});
  AtlasSize texture;
  std::vector<AtlasPlacement> at;
  const int padding = 3;
  ASSERT_TRUE(packAtlas(sizes, padding, texture, at));
  // x & (x − 1) is zero only for powers of two (and zero), so both sides of the texture are powers
  // of two.
  EXPECT_EQ(texture.width & (texture.width - 1), 0);
  EXPECT_EQ(texture.height & (texture.height - 1), 0);
  for (size_t i = 0; i < sizes.size(); ++i) {
    // Each image keeps at least the padding between itself and every edge of the texture.
    EXPECT_GE(at[i].x, padding);
    EXPECT_GE(at[i].y, padding);
    EXPECT_LE(at[i].x + sizes[i].width + padding, texture.width);
    EXPECT_LE(at[i].y + sizes[i].height + padding, texture.height);
    for (size_t j = 0; j < i; ++j) {
      // Empty images take up no room, so they are left out of the overlap check.
      if (sizes[i].width == 0 || sizes[j].width == 0) continue;
      // Two images are apart when, on one axis, one begins at least padding past the other's end.
      const bool apart = at[i].x >= at[j].x + sizes[j].width + padding ||
                         at[j].x >= at[i].x + sizes[i].width + padding ||
                         at[i].y >= at[j].y + sizes[j].height + padding ||
                         at[j].y >= at[i].y + sizes[i].height + padding;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
  }
  // An image 5000 pixels wide cannot be placed, so packing fails.
  EXPECT_FALSE(packAtlas({{5000, 10}}, 0, texture, at));
}

// What a bake leaves behind, read back the way the player reads it: the .mini text, the parsed
// font and texture line, and the decoded texture.
struct Baked {
  std::string mini;
  TextureFont font;
  MiniTextureLine texture;
  ArgbImage image;
};

// Uses EXPECT rather than ASSERT because gtest's fatal assertions only compile in functions
// returning void. The bake writes name.mini and name.tga.
Baked bake(const std::string& name, std::vector<const char*> extra) {
  std::vector<const char*> arguments = {"DejaVu Sans", "--size", "32", "-o", name.c_str()};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  BakeOptions options;
  std::string error;
  Baked baked;
  EXPECT_TRUE(parse(arguments, options, error)) << error;
  BakeSummary summary;
  EXPECT_TRUE(bakeFont(options, summary, error)) << error;
  baked.mini = readText(name + ".mini");
  EXPECT_TRUE(readMiniFont(baked.mini.c_str(), name + ".mini", baked.font, baked.texture));
  const std::string tga = readText(name + ".tga");
  EXPECT_TRUE(decodeImage(tga.data(), tga.size(), baked.image));
  return baked;
}

uint32_t alphaAt(const ArgbImage& image, int x, int y) {
  // Pixels are row-major ARGB, so the top byte is the coverage; the row index is widened to size_t
  // before the multiply.
  return image.pixels[size_t(y) * image.width + x] >> 24;
}

// The glyph quad's lower edge on screen (larger y) in glyph space.
float lowerEdge(const TextureFont& font, char c) {
  // corners[2] is the lower corner and corners[0] the upper one, which is how the height check in
  // the baseline test reads them.
  return glyphQuad(font, font.glyphs[static_cast<unsigned char>(c)], GlyphAnchor::Centre, 0, 0, 0)
      .corners[2]
      .y;
}

TEST(QuillFontBake, WritesTheOriginalLayoutAndATextureThePlayerReads) {
  const Baked baked = bake("sans", {});
  // The header gives the texture name with a trailing blank, then the glyph count, which is 95 by
  // default.
  EXPECT_EQ(baked.mini.find("\r\nsans.tga \r\n95\r\n") != std::string::npos, true) << baked.mini;
  // Equal counts of '\n' and '\r' mean every line ends in "\r\n".
  EXPECT_EQ(std::count(baked.mini.begin(), baked.mini.end(), '\n'),
            std::count(baked.mini.begin(), baked.mini.end(), '\r'));
  EXPECT_EQ(baked.texture.name, "sans.tga");
  EXPECT_EQ(baked.font.textureWidth, baked.image.width);
  EXPECT_EQ(baked.font.textureHeight, baked.image.height);
  // Every default code is present, and its cell lies inside the texture.
  for (int c = 32; c <= 126; ++c) {
    const FontGlyph& g = baked.font.glyphs[size_t(c)];
    ASSERT_TRUE(g.present) << c;
    EXPECT_LE(g.srcX + g.srcWidth, baked.image.width);
    EXPECT_LE(g.srcY + g.srcHeight, baked.image.height);
  }
  // 'H' has ink inside its cell and none in the padding just left of it.
  const FontGlyph& h = baked.font.glyphs['H'];
  uint32_t ink = 0;
  for (int y = h.srcY; y < h.srcY + h.srcHeight; ++y)
    for (int x = h.srcX; x < h.srcX + h.srcWidth; ++x) ink = std::max(ink, alphaAt(baked.image, x, y));
  EXPECT_EQ(ink, 255u);
  for (int y = h.srcY; y < h.srcY + h.srcHeight; ++y) EXPECT_EQ(alphaAt(baked.image, h.srcX - 1, y), 0u);
  // The glyphs are white: every pixel is white, its coverage in the alpha.
  for (const uint32_t pixel : baked.image.pixels) ASSERT_EQ(pixel & 0xFFFFFF, 0xFFFFFFu);
}

TEST(QuillFontBake, GlyphsShareOneBaselineAndOneLine) {
  const Baked baked = bake("baseline", {});
  const float baseline = lowerEdge(baked.font, 'H');
  // The line is 2 units tall in glyph space, so 2 / lineHeight is a tolerance of two pixels.
  EXPECT_NEAR(lowerEdge(baked.font, 'x'), baseline, 2.0f / baked.font.lineHeight);
  EXPECT_NEAR(lowerEdge(baked.font, 'o'), baseline, 2.0f / baked.font.lineHeight);
  // The descender of 'p' reaches more than 0.2 units below the baseline.
  EXPECT_GT(lowerEdge(baked.font, 'p'), baseline + 0.2f);
  // The line is 2 units: the baseline lies inside it, and 'H' is more than half its height.
  EXPECT_GT(baseline, 0.0f);
  EXPECT_LT(baseline, 1.0f);
  const GlyphQuad quad = glyphQuad(baked.font, baked.font.glyphs['H'], GlyphAnchor::Centre, 0, 0, 0);
  EXPECT_GT(quad.corners[2].y - quad.corners[0].y, 1.0f);
  EXPECT_GE(quad.corners[0].y, -1.0f);
}

TEST(QuillFontBake, OutlineAndGlowGrowTheGlyphs) {
  const Baked plain = bake("plain", {"--chars", "72"});
  const Baked outlined = bake("outlined", {"--chars", "72", "--outline", "2"});
  const Baked glowing = bake("glowing", {"--chars", "72", "--glow", "4"});
  const FontGlyph& p = plain.font.glyphs['H'];
  // An outline of 2 adds 2 pixels above and 2 below, 4 in all; a glow of 4 adds 8.
  EXPECT_EQ(outlined.font.glyphs['H'].srcHeight, p.srcHeight + 4);
  EXPECT_EQ(glowing.font.glyphs['H'].srcHeight, p.srcHeight + 8);
  // The outline's ring is opaque and dark but never pure black, which the loader keys out.
  bool darkRing = false;
  for (const uint32_t pixel : outlined.image.pixels) {
    // A pixel that is opaque with blue below 128 counts as part of the dark ring.
    if (pixel >> 24 == 255 && (pixel & 0xFF) < 128) darkRing = true;
    EXPECT_NE(pixel, 0xFF000000u);
  }
  EXPECT_TRUE(darkRing);
}

// Monospaced cells: one width for every glyph, and the ink of a narrow glyph in its middle.
TEST(QuillFontBake, MonospaceCellsShareTheWidestWidthWithTheInkCentred) {
  // Codes 105 and 77 are 'i' and 'M', a narrow glyph and a wide one.
  const Baked baked = bake("mono", {"--chars", "105,77", "--monospace"});
  const FontGlyph& i = baked.font.glyphs['i'];
  const FontGlyph& m = baked.font.glyphs['M'];
  EXPECT_EQ(i.srcWidth, m.srcWidth);
  // The bounds start beyond either side, so any inked column narrows them.
  int inkLeft = i.srcWidth, inkRight = -1;
  for (int y = i.srcY; y < i.srcY + i.srcHeight; ++y)
    for (int x = 0; x < i.srcWidth; ++x)
      if (alphaAt(baked.image, i.srcX + x, y) > 0) {
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
      }
  // The blank columns to the left and to the right of the ink may differ by at most 2 pixels.
  EXPECT_LE(std::abs(inkLeft - (i.srcWidth - 1 - inkRight)), 2) << inkLeft << " " << inkRight;
}

TEST(QuillFontBake, AFaceThatIsNotInstalledIsAnError) {
  BakeOptions options;
  std::string error;
  ASSERT_TRUE(parse({"No Such Face Anywhere", "--size", "12", "-o", "none"}, options, error));
  BakeSummary summary;
  // Parsing accepts any face name, and only the bake finds the face missing. The error must begin
  // with this message: rfind at position 0 is a prefix test.
  EXPECT_FALSE(bakeFont(options, summary, error));
  EXPECT_EQ(error.rfind("no face named \"No Such Face Anywhere\" is installed", 0), 0u) << error;
}

}  // namespace
