// Where glyphs go: the textured quad of one glyph in glyph space, and the layout of a string
// into such quads (line, fixed advance, wrapped block, circle).  Pure geometry: no device.
//
// Glyph space: a glyph `lineHeight` texture pixels high is 2 units high; x runs to the right
// on screen and y downwards, so a following line (larger y) is below.  The drawers map glyph
// space into the world with the camera-facing sprite basis (font_drawing.h).
//
// Use:
//   StringLayout layout;                       // drawString: all defaults but the size
//   layout.size = 0.5f;
//   std::vector<GlyphQuad> quads;
//   layoutString(font, layout, "A^B", quads);  // one quad per drawn glyph, in order
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/math/d3dx_math.h"
#include "render/fonts/texture_font.h"

// One corner of a glyph quad as the device takes it: D3DFVF_XYZ | D3DFVF_TEX1, 20 bytes.
struct GlyphVertex {
  float x, y, z;
  float u, v;
};
static_assert(sizeof(GlyphVertex) == 20);

// The corners in triangle-strip order: (left, bottom), (right, bottom), (left, top),
// (right, top), where "bottom" is the smaller y (the glyph's upper edge on screen).
struct GlyphQuad {
  std::array<GlyphVertex, 4> corners;
};

// Single characters hang to the right of the pen; string glyphs are centred on it.
enum class GlyphAnchor { LeftEdge, Centre };

// The quad of `glyph`, rotated about its origin by `angle` radians, then moved to the pen.
GlyphQuad glyphQuad(const TextureFont& font, const FontGlyph& glyph, GlyphAnchor anchor,
                    float angle, float penX, float penY);

// The quad's width in glyph space: its advance width.
float glyphQuadWidth(const TextureFont& font, const FontGlyph& glyph);

// The parameters of the one string layout behind the four string drawers.
struct StringLayout {
  float size = 1.0f;         // only the circle's radius is divided by it here
  float advance = 0.0f;      // > 0: every glyph and gap advances by this instead of its width
  float lineSpacing = 0.0f;  // > 0: a line break moves down by this instead of 2.0
  bool circle = false;
  float radius = 0.0f;
  float startAngle = 0.0f;  // radians; rotates every glyph, also outside circle mode
  bool block = false;
  D3DXVECTOR3 blockOrigin{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 blockExtent{0.0f, 0.0f, 0.0f};
};

// Appends the quads of the glyphs of `text` (bytes as codes 0..255) that are drawn.
void layoutString(const TextureFont& font, const StringLayout& layout, const std::string& text,
                  std::vector<GlyphQuad>& quads);
