// The drawing frame every font drawer shares: glyph space put in front of the camera at a
// position and size with the sprite basis, the font's texture on stage 0, one textured quad
// per glyph, and the world transform put back as it was.
//
// Use:
//   std::vector<GlyphQuad> quads;
//   layoutString(font, layout, text, quads);   // glyph_layout.h
//   drawGlyphQuads(font, position, size, quads);
#pragma once

#include <span>

#include "platform/math/d3dx_math.h"
#include "render/fonts/glyph_layout.h"

// Draws the quads (possibly none) through the process-wide device.
void drawGlyphQuads(const TextureFont& font, const D3DXVECTOR3& position, float size,
                    std::span<const GlyphQuad> quads);
