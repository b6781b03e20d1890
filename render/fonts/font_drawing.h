// The drawing frame every font drawer shares: glyph space put in front of the camera at a
// position and size with the sprite basis, the font's texture on stage 0, the glyph quads
// (D3DFVF_XYZ | D3DFVF_TEX1, 20 bytes a vertex), and the world transform put back as it was.
// The quads of one call go to the device in one triangle-list draw, in order, which draws the
// same pixels as a two-triangle strip per glyph at a small part of the device's cost.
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
