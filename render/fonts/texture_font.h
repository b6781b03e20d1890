// What the player keeps of one loaded ".mini" font: where each of the 256 glyphs lies in the
// glyph texture, the reference height that maps texture pixels to glyph space, and the texture.
//
// A new TextureFont is not `loaded`, has no glyph `present` and no texture; loadTextureFont()
// (font_loader.h) fills it.  Glyphs are indexed by the unsigned value of a text byte.
#pragma once

#include <array>
#include <cstdint>

#include "render/textures/texture_handle.h"

struct FontGlyph {
  bool present = false;
  int32_t srcX = 0;  // top-left pixel of the glyph cell in the texture
  int32_t srcY = 0;
  int32_t srcWidth = 0;  // cell size before the font's insets are subtracted
  int32_t srcHeight = 0;
  int32_t reserved1 = 0;  // kept from the file; nothing draws with it
  int32_t top = 0;        // the glyph is shifted down by (lineHeight - top - insetY) pixels
  int32_t reserved2 = 0;  // kept from the file; nothing draws with it
};

struct TextureFont {
  static constexpr int kGlyphCount = 256;

  bool loaded = false;
  int32_t lineHeight = 0;  // a glyph this many pixels high is drawn 2 units high
  std::array<FontGlyph, kGlyphCount> glyphs{};
  int32_t header4 = 0;  // kept from the file; nothing draws with them
  int32_t header5 = 0;
  int32_t textureWidth = 0;
  int32_t textureHeight = 0;
  int32_t insetX = 0;  // subtracted from every glyph's width
  int32_t insetY = 0;  // subtracted from every glyph's height and vertical offset
  TextureHandle texture;
};
