/*
 * Script font drawing: each native checks that the font is loaded, builds a StringLayout of size,
 * advance and line spacing (plus block or circle settings), lays the text out into glyph quads and
 * draws them at the position through drawGlyphQuads. drawCharacter skips the layout and places one
 * glyph quad itself.
 */
#include "render/fonts/font_natives.h"

#include <vector>

#include "render/fonts/font_drawing.h"
#include "render/fonts/glyph_layout.h"

namespace {

const TextureFont* drawableFont(const FontHandle* self) {
  // `self` must be non-null; only the font it holds is checked, and a font that failed to finish
  // loading is treated as absent.
  const TextureFont* font = self->get();
  return font != nullptr && font->loaded ? font : nullptr;
}

StringLayout fixedLayout(float size, float advance, float lineSpacing) {
  StringLayout layout;
  layout.size = size;
  layout.advance = advance;
  layout.lineSpacing = lineSpacing;
  return layout;
}

void drawLayout(const vector3& position, const StringLayout& layout, const std::string& text,
                const FontHandle* self) {
  const TextureFont* font = drawableFont(self);
  if (font == nullptr) return;
  std::vector<GlyphQuad> quads;
  layoutString(*font, layout, text, quads);
  drawGlyphQuads(*font, position, layout.size, quads);
}

}  // namespace

void fontDrawCharacter(const vector3& position, float size, const std::string& text,
                       FontHandle* self) {
  const TextureFont* font = drawableFont(self);
  if (font == nullptr) return;
  // An empty text selects glyph 0, its terminating zero.
  const FontGlyph& glyph = font->glyphs[static_cast<unsigned char>(text.c_str()[0])];
  std::vector<GlyphQuad> quads;
  // A glyph the font lacks still goes through drawGlyphQuads with no quads, so the texture and
  // world transform are set and restored but nothing is drawn.
  if (glyph.present) quads.push_back(glyphQuad(*font, glyph, GlyphAnchor::LeftEdge, 0.0f, 0.0f, 0.0f));
  drawGlyphQuads(*font, position, size, quads);
}

void fontDrawString(const vector3& position, float size, const std::string& text,
                    FontHandle* self) {
  // The same path as drawStringFixed with advance and line spacing of zero, as layoutString reads
  // them.
  drawLayout(position, fixedLayout(size, 0.0f, 0.0f), text, self);
}

void fontDrawStringFixed(const vector3& position, float size, float advance, float lineSpacing,
                         const std::string& text, FontHandle* self) {
  drawLayout(position, fixedLayout(size, advance, lineSpacing), text, self);
}

void fontDrawTextBlock(const vector3& position, const vector3& origin, const vector3& extent,
                       float size, float advance, float lineSpacing, const std::string& text,
                       FontHandle* self) {
  StringLayout layout = fixedLayout(size, advance, lineSpacing);
  // Block mode hands layoutString the origin and extent of the text block; position still places
  // the whole block.
  layout.block = true;
  layout.blockOrigin = origin;
  layout.blockExtent = extent;
  drawLayout(position, layout, text, self);
}

void fontDrawStringCircle(const vector3& position, float size, float radius, float startAngle,
                          const std::string& text, FontHandle* self) {
  StringLayout layout = fixedLayout(size, 0.0f, 0.0f);
  layout.circle = true;
  // Circle mode passes radius and starting angle through unchanged; their units are the ones
  // layoutString uses.
  layout.radius = radius;
  layout.startAngle = startAngle;
  drawLayout(position, layout, text, self);
}
