// Looks baked into a glyph's alpha: an outline (the glyph grown by a ring whose grey level is
// dark, the glyph itself white) and a soft glow (a blurred halo under the glyph).  Both grow
// the image by their margin and keep the glyph where it was against the pen and baseline.
// A glyph takes one of them, not both.
#pragma once

#include "tools/font/glyph_bitmaps.h"

// A ring `width` pixels wide around the glyph; the ring's grey level is 1, not 0, because the
// player's texture loader turns opaque pure black transparent.
void addOutline(GlyphBitmap& glyph, int width);

// A halo of Gaussian blur with the given radius (≈ 3 standard deviations) at half strength.
void addGlow(GlyphBitmap& glyph, int radius);
