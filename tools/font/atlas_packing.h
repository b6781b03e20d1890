// Packing glyph images into one texture with stb_rect_pack: the smallest power-of-two texture
// (widths first, up to 4096 × 4096) that holds every image with `padding` clear pixels around
// each, so filtering never blends one glyph into its neighbour.
#pragma once

#include <vector>

struct AtlasSize {
  int width = 0;
  int height = 0;
};

struct AtlasPlacement {
  int x = 0;  // top-left pixel of the image in the texture
  int y = 0;
};

// `sizes` and `placements` correspond by index.  False when nothing up to 4096 × 4096 fits.
bool packAtlas(const std::vector<AtlasSize>& sizes, int padding, AtlasSize& texture,
               std::vector<AtlasPlacement>& placements);
