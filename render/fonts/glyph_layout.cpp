/*
 * Turns a font's glyph table into textured quads and lays strings out as runs of them. glyphQuad
 * builds one glyph's quad from its texture cell, scaled so lineHeight pixels span 2 units, rotates
 * it about its origin and moves it to a pen. layoutString walks the text byte by byte, keeping a
 * pen (x, y) or, in circle mode, an angle, and advances after each glyph by glyphQuadWidth or a
 * fixed advance. Nothing here touches a device.
 */
#include "render/fonts/glyph_layout.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr float kAdvanceFactor = 1.2f;
constexpr float kMissingGlyphWidth = 0.3f;
constexpr float kDefaultLineSpacing = 2.0f;
constexpr float kCircleTurn = 6.2f;  // a little under one turn, so the end never meets the start

// Pixel differences in 64 bits: any 32-bit values a file holds subtract without overflow.
float pixelDifference(int64_t a, int64_t b, int64_t c = 0) { return float(a - b - c); }

}  // namespace

float glyphQuadWidth(const TextureFont& font, const FontGlyph& glyph) {
  // Example: srcWidth 20, insetX 4, lineHeight 32 gives 2 × 16 / 32 = 1.0, the full width of a
  // quad with either anchor.
  return 2.0f * pixelDifference(glyph.srcWidth, font.insetX) / float(font.lineHeight);
}

GlyphQuad glyphQuad(const TextureFont& font, const FontGlyph& glyph, GlyphAnchor anchor,
                    float angle, float penX, float penY) {
  const float lineHeight = float(font.lineHeight);
  const float w = pixelDifference(glyph.srcWidth, font.insetX);
  const float h = pixelDifference(glyph.srcHeight, font.insetY);
  // The glyph's downward shift in pixels; lineHeight 32, top 24, insetY 2 gives 6.
  const float yo = pixelDifference(font.lineHeight, glyph.top, font.insetY);

  // Both anchors give the same width 2w/lineHeight; LeftEdge spans 0..2w/lh, Centre spans
  // -w/lh..w/lh around the pen.
  const float left = anchor == GlyphAnchor::LeftEdge ? 0.0f : -w / lineHeight;
  const float right = anchor == GlyphAnchor::LeftEdge ? 2.0f * w / lineHeight : w / lineHeight;
  // With h 20, yo 6 and lineHeight 32, the quad runs from y -0.8125 to 0.4375: 2h/lh high, centred
  // at -yo/lh.
  const float bottom = (-yo - h) / lineHeight;
  const float top = (h - yo) / lineHeight;

  // The texture rectangle starts at the cell's top-left pixel and is w × h pixels, so the insets
  // trim the right and lower sides.
  const float u0 = float(glyph.srcX) / float(font.textureWidth);
  const float u1 = u0 + w / float(font.textureWidth);
  const float v0 = float(glyph.srcY) / float(font.textureHeight);
  const float v1 = v0 + h / float(font.textureHeight);

  GlyphQuad quad{{{{left, bottom, 0.0f, u0, v0},
                   {right, bottom, 0.0f, u1, v0},
                   {left, top, 0.0f, u0, v1},
                   {right, top, 0.0f, u1, v1}}}};
  // Rotation comes before the move, so the glyph turns about the pen point.
  if (angle != 0.0f) {
    const float c = std::cos(angle), s = std::sin(angle);
    for (GlyphVertex& corner : quad.corners) {
      const float x = corner.x * c - corner.y * s;
      corner.y = corner.x * s + corner.y * c;
      corner.x = x;
    }
  }
  for (GlyphVertex& corner : quad.corners) {
    corner.x += penX;
    corner.y += penY;
  }
  return quad;
}

void layoutString(const TextureFont& font, const StringLayout& layout, const std::string& text,
                  std::vector<GlyphQuad>& quads) {
  const float lineStartX = layout.block ? layout.blockOrigin.x : 0.0f;
  float x = lineStartX;
  float y = layout.block ? layout.blockOrigin.y : 0.0f;
  float angle = layout.startAngle;
  // Converts the world radius into glyph units; radius 2 at size 0.5 is 4 units.
  const float circleRadius = layout.radius / layout.size;

  auto breakLine = [&] {
    x = lineStartX;
    // Without a spacing, a break moves down 2.0, one glyph height.
    y += layout.lineSpacing > 0.0f ? layout.lineSpacing : kDefaultLineSpacing;
  };

  for (const char byte : text) {
    const unsigned char code = static_cast<unsigned char>(byte);
    // Compares the pen's y with blockExtent.y itself, not with blockOrigin.y + blockExtent.y, and
    // only before each byte.
    if (layout.block && layout.blockExtent.y < y) break;
    if (layout.circle && angle >= layout.startAngle + kCircleTurn) break;

    // The unsigned byte is the index, so bytes 128..255 select glyphs 128..255.
    const FontGlyph& glyph = font.glyphs[code];
    if (!glyph.present) {
      if (code == '\n') {
        breakLine();
        continue;
      }
      // Absent glyphs leave a gap. On a circle the gap uses twice the factor of a drawn glyph: gap
      // 0.3 at radius 4 turns by atan2(0.72, 4) ≈ 0.178 radians.
      const float gap = layout.advance > 0.0f ? layout.advance : kMissingGlyphWidth;
      if (layout.circle)
        angle += std::atan2(2.0f * kAdvanceFactor * gap, circleRadius);
      else
        x += kAdvanceFactor * gap;
      continue;
    }
    // Both '^' and a present '\n' break the line and draw nothing.
    if (code == '^' || code == '\n') {
      breakLine();
      continue;
    }

    float penX = x, penY = y;
    // The pen is (sin a, -cos a) × r: angle 0 is straight above the centre, and growing angles go
    // round towards +x.
    if (layout.circle) {
      penX = std::sin(angle) * circleRadius;
      penY = -std::cos(angle) * circleRadius;
    }
    quads.push_back(glyphQuad(font, glyph, GlyphAnchor::Centre, angle, penX, penY));
    const float width = layout.advance > 0.0f ? layout.advance : glyphQuadWidth(font, glyph);
    if (layout.circle)
      angle += std::atan2(kAdvanceFactor * width, circleRadius);
    else
      x += kAdvanceFactor * width;
    // Wrapping happens after the glyph that crossed the right edge, so that glyph is still drawn
    // past it.
    if (layout.block && x > layout.blockOrigin.x + layout.blockExtent.x) breakLine();
  }
}
