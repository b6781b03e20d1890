// Glyph quads and the string layout, with expected values worked out by hand from the layout
// rules for a font of line height 10 on a 16 x 16 texture:
//   'A' at (2, 4), 4 x 6 pixels, top 8:  w 4, h 6, offset 10 - 8 = 2
//        centred: x in [-0.4, 0.4], y in [(-2 - 6)/10, (6 - 2)/10] = [-0.8, 0.4]; width 0.8
//   'B' at (8, 0), 5 x 10 pixels, top 10: x in [-0.5, 0.5], y in [-1, 1]; width 1.0
// A string glyph advances the pen by 1.2 × its width, a missing one by 1.2 × 0.3 = 0.36.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/fonts/glyph_layout.h"

namespace {

constexpr float kTolerance = 1e-5f;

TextureFont testFont(bool withCaret) {
  TextureFont font;
  font.loaded = true;
  font.lineHeight = 10;
  font.textureWidth = 16;
  font.textureHeight = 16;
  font.glyphs['A'] = {true, 2, 4, 4, 6, 0, 8, 0};
  font.glyphs['B'] = {true, 8, 0, 5, 10, 0, 10, 0};
  if (withCaret) font.glyphs['^'] = {true, 0, 0, 1, 1, 0, 10, 0};
  return font;
}

// The pen of each quad: the middle of its horizontal extent and its glyph's vertical offset.
struct Pen {
  float x, y;
};

std::vector<GlyphQuad> layout(const TextureFont& font, const StringLayout& parameters,
                              const std::string& text) {
  std::vector<GlyphQuad> quads;
  layoutString(font, parameters, text, quads);
  return quads;
}

// Unrotated quads only: the pen is the centre of the left and right edges, and the glyph's
// upper edge is 0.8 (A) or 1.0 (B) above the pen.
Pen penOf(const GlyphQuad& quad) {
  const float x = (quad.corners[0].x + quad.corners[1].x) / 2;
  const float height = quad.corners[2].y - quad.corners[0].y;
  const float above = height > 1.5f ? 1.0f : 0.8f;
  return {x, quad.corners[0].y + above};
}

void expectPens(const std::vector<GlyphQuad>& quads, const std::vector<Pen>& pens) {
  ASSERT_EQ(quads.size(), pens.size());
  for (size_t i = 0; i < pens.size(); ++i) {
    const Pen pen = penOf(quads[i]);
    EXPECT_NEAR(pen.x, pens[i].x, kTolerance) << "glyph " << i;
    EXPECT_NEAR(pen.y, pens[i].y, kTolerance) << "glyph " << i;
  }
}

void expectCorner(const GlyphVertex& v, float x, float y, float u, float tv) {
  EXPECT_NEAR(v.x, x, kTolerance);
  EXPECT_NEAR(v.y, y, kTolerance);
  EXPECT_EQ(v.z, 0.0f);
  EXPECT_NEAR(v.u, u, kTolerance);
  EXPECT_NEAR(v.v, tv, kTolerance);
}

TEST(GlyphQuad, CornersAndTextureCoordinatesOfAKnownGlyph) {
  const TextureFont font = testFont(false);
  // u0 = 2/16, u1 = u0 + 4/16, v0 = 4/16, v1 = v0 + 6/16.
  const GlyphQuad centred = glyphQuad(font, font.glyphs['A'], GlyphAnchor::Centre, 0, 0, 0);
  expectCorner(centred.corners[0], -0.4f, -0.8f, 0.125f, 0.25f);
  expectCorner(centred.corners[1], 0.4f, -0.8f, 0.375f, 0.25f);
  expectCorner(centred.corners[2], -0.4f, 0.4f, 0.125f, 0.625f);
  expectCorner(centred.corners[3], 0.4f, 0.4f, 0.375f, 0.625f);
  const GlyphQuad single = glyphQuad(font, font.glyphs['A'], GlyphAnchor::LeftEdge, 0, 0, 0);
  expectCorner(single.corners[0], 0.0f, -0.8f, 0.125f, 0.25f);
  expectCorner(single.corners[3], 0.8f, 0.4f, 0.375f, 0.625f);
  EXPECT_NEAR(glyphQuadWidth(font, font.glyphs['A']), 0.8f, kTolerance);
}

TEST(GlyphQuad, InsetsShrinkTheCellAndShiftItDown) {
  TextureFont font = testFont(false);
  font.insetX = 2;
  font.insetY = 2;
  // w 2, h 4, offset 10 - 8 - 2 = 0: x in [-0.2, 0.2], y in [-0.4, 0.4]; u1 = 2/16 + 2/16.
  const GlyphQuad quad = glyphQuad(font, font.glyphs['A'], GlyphAnchor::Centre, 0, 0, 0);
  expectCorner(quad.corners[0], -0.2f, -0.4f, 0.125f, 0.25f);
  expectCorner(quad.corners[3], 0.2f, 0.4f, 0.25f, 0.5f);
}

TEST(GlyphQuad, RotationTurnsTheCornersAboutTheGlyphOriginBeforeThePenIsAdded) {
  const TextureFont font = testFont(false);
  const float angle = 0.5f;
  const GlyphQuad quad = glyphQuad(font, font.glyphs['B'], GlyphAnchor::Centre, angle, 3, 4);
  // Corner (left, bottom) = (-0.5, -1) turned by 0.5 rad, then moved by (3, 4).
  const float c = std::cos(angle), s = std::sin(angle);
  expectCorner(quad.corners[0], -0.5f * c + s + 3, -0.5f * s - c + 4, 0.5f, 0.0f);
}

TEST(StringLayout, CaretBreaksTheLineOnlyWhenTheFontHasAGlyphForIt) {
  StringLayout line;
  expectPens(layout(testFont(true), line, "A^B"), {{0, 0}, {0, 2}});
  expectPens(layout(testFont(false), line, "A^B"), {{0, 0}, {0.96f + 0.36f, 0}});
}

TEST(StringLayout, LineFeedAlwaysBreaksTheLine) {
  StringLayout line;
  expectPens(layout(testFont(false), line, "A\nB"), {{0, 0}, {0, 2}});
  TextureFont withFeed = testFont(false);
  withFeed.glyphs['\n'] = {true, 0, 0, 1, 1, 0, 10, 0};
  line.lineSpacing = 3;
  expectPens(layout(withFeed, line, "A\nB"), {{0, 0}, {0, 3}});
}

TEST(StringLayout, FixedAdvanceReplacesGlyphAndGapWidths) {
  StringLayout fixed;
  fixed.advance = 2;
  // A, then the missing space, then B: each advances 1.2 × 2.
  expectPens(layout(testFont(false), fixed, "A B"), {{0, 0}, {4.8f, 0}});
  StringLayout proportional;
  expectPens(layout(testFont(false), proportional, "ABA"), {{0, 0}, {0.96f, 0}, {2.16f, 0}});
}

TEST(StringLayout, BlockWrapsPastItsWidthAndStopsBelowItsHeight) {
  StringLayout block;
  block.block = true;
  block.blockOrigin = {1, 0.5f, 0};
  block.blockExtent = {2, 3, 0};
  // The pen passes 1 + 2 after each B (1.96 + 1.2 = 3.16) and breaks; the third line starts
  // at y 4.5, below the extent's 3, so the last A is not drawn.
  expectPens(layout(testFont(false), block, "ABABA"),
             {{1, 0.5f}, {1.96f, 0.5f}, {1, 2.5f}, {1.96f, 2.5f}});
}

TEST(StringLayout, CircleStopsAfterTheAngleHasGrownBy6Point2Radians) {
  StringLayout circle;
  circle.circle = true;
  circle.size = 0.5f;
  circle.radius = 1;  // 2 in glyph space
  circle.startAngle = 1;
  // Each B turns the pen by atan2(1.2 × 1.0, 2); glyphs are drawn while the angle is below
  // 1 + 6.2, which is 12 of them.
  const float step = std::atan2(1.2f, 2.0f);
  const std::vector<GlyphQuad> quads = layout(testFont(false), circle, std::string(20, 'B'));
  ASSERT_EQ(quads.size(), 12u);
  EXPECT_LT(11 * step, 6.2f);
  EXPECT_GE(12 * step, 6.2f);
  // Glyph k sits at (sin a, -cos a) × 2, turned by a = 1 + k × step; its corner (left, bottom)
  // is (-0.5, -1) turned by a.
  for (int k : {0, 11}) {
    const float a = 1 + k * step;
    const float c = std::cos(a), s = std::sin(a);
    expectCorner(quads[size_t(k)].corners[0], -0.5f * c + s + 2 * s, -0.5f * s - c - 2 * c,
                 0.5f, 0.0f);
  }
}

TEST(StringLayout, MissingGlyphsTurnTheCircleByTwiceTheirGap) {
  StringLayout circle;
  circle.circle = true;
  circle.radius = 2;
  const std::vector<GlyphQuad> quads = layout(testFont(false), circle, " B");
  ASSERT_EQ(quads.size(), 1u);
  const float a = std::atan2(2 * 1.2f * 0.3f, 2.0f);
  EXPECT_NEAR((quads[0].corners[0].x + quads[0].corners[3].x) / 2, 2 * std::sin(a), kTolerance);
}

TEST(StringLayout, BytesAboveSevenBitsAreGlyphCodes) {
  TextureFont font = testFont(false);
  font.glyphs[0xE9] = font.glyphs['B'];
  StringLayout line;
  expectPens(layout(font, line, "\xE9" "A"), {{0, 0}, {1.2f, 0}});
}

}  // namespace
