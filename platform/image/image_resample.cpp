/*
 * Changes ARGB picture sizes by box filtering. resizeImage maps each destination pixel to a
 * rectangle of source coordinates and averages the source pixels by how much of each that
 * rectangle covers. halveImage averages groups of 2 × 2 (or 2 × 1 or 1 × 2) pixels to make the
 * next mip level. Both work on each 8-bit channel through channel(), so alpha is averaged the same
 * way as colour, and both return a new image without changing the source.
 */
#include "platform/image/image_resample.h"

#include <algorithm>

namespace {

// Channel c counts from the low byte: 0 blue, 1 green, 2 red, 3 alpha.
uint32_t channel(uint32_t pixel, int c) { return pixel >> (8 * c) & 0xFF; }

}  // namespace

ArgbImage resizeImage(const ArgbImage& source, int width, int height) {
  // The same size returns a copy with no filtering.
  if (source.width == width && source.height == height) return source;
  ArgbImage out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * height);
  // Source pixels per destination pixel. Example: 100 → 64 gives 1.5625.
  const double scaleX = static_cast<double>(source.width) / width;
  const double scaleY = static_cast<double>(source.height) / height;
  for (int y = 0; y < height; ++y) {
    const double y0 = y * scaleY, y1 = (y + 1) * scaleY;
    for (int x = 0; x < width; ++x) {
      const double x0 = x * scaleX, x1 = (x + 1) * scaleX;
      double sum[4] = {0, 0, 0, 0};
      double total = 0;
      for (int sy = static_cast<int>(y0); sy < std::min<double>(y1, source.height); ++sy) {
        // The part of source row sy that lies inside [y0, y1). Example: at a scale of 1.5,
        // destination row 1 spans 1.5..3, so source row 1 weighs 0.5 and row 2 weighs 1.
        const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
        for (int sx = static_cast<int>(x0); sx < std::min<double>(x1, source.width); ++sx) {
          const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
          const uint32_t p = source.pixels[static_cast<size_t>(sy) * source.width + sx];
          for (int c = 0; c < 4; ++c) sum[c] += w * channel(p, c);
          total += w;
        }
      }
      uint32_t pixel = 0;
      for (int c = 0; c < 4; ++c) {
        // Adding 0.5 before the truncating cast rounds to the nearest value.
        const double v = total > 0 ? sum[c] / total + 0.5 : 0;
        pixel |= static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)) << (8 * c);
      }
      out.pixels[static_cast<size_t>(y) * width + x] = pixel;
    }
  }
  return out;
}

ArgbImage halveImage(const ArgbImage& source) {
  ArgbImage out;
  out.width = std::max(1, source.width / 2);
  out.height = std::max(1, source.height / 2);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  // An edge of 1 is not halved, so a 1-wide picture averages vertical pairs only. With an odd edge
  // the last source column or row is not read: width 5 gives 2 and uses columns 0..3.
  const int stepX = source.width > 1 ? 2 : 1, stepY = source.height > 1 ? 2 : 1;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      uint32_t pixel = 0;
      for (int c = 0; c < 4; ++c) {
        uint32_t sum = 0;
        for (int dy = 0; dy < stepY; ++dy)
          for (int dx = 0; dx < stepX; ++dx)
            sum += channel(source.pixels[static_cast<size_t>(y * stepY + dy) * source.width +
                                         x * stepX + dx], c);
        const uint32_t count = stepX * stepY;
        // Rounded division. Example: values 3 and 4 give (7 + 1) / 2 = 4.
        pixel |= ((sum + count / 2) / count) << (8 * c);
      }
      out.pixels[static_cast<size_t>(y) * out.width + x] = pixel;
    }
  }
  return out;
}
