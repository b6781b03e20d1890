// Size changes of ARGB pictures for texture creation: an area-weighted resize (to the
// power-of-two size textures are made at) and the 2 × 2 box halving that builds mip levels.
#pragma once

#include "platform/image/image_decoder.h"

// Each destination pixel is the area-weighted mean of the source pixels it covers, per channel.
ArgbImage resizeImage(const ArgbImage& source, int width, int height);

// The next mip level: each pixel the mean of (up to) 2 × 2 source pixels, rounded to nearest;
// an edge of 1 stays 1.
ArgbImage halveImage(const ArgbImage& source);
