/*
 * Bakes an outline or a glow into a glyph's coverage. Both effects first copy the 8-bit coverage
 * into a float image padded by the effect's margin, and `grown` shifts the glyph's size and
 * offsets to match. The outline takes, for each pixel, the strongest disc-weighted coverage within
 * `width` pixels and keeps the original fill in `shade`. The glow blurs the padded image with a
 * normalised Gaussian in two separable passes and keeps the larger of the fill and half the halo.
 */
#include "tools/font/glyph_effects.h"

#include <algorithm>
#include <cmath>

namespace {

// The glyph's coverage in an image `margin` pixels larger on every side.
std::vector<float> grown(GlyphBitmap& glyph, int margin) {
  // A 10 × 12 glyph with margin 2 becomes 14 × 16, and its source pixel (0, 0) lands at (2, 2).
  const int width = glyph.width + 2 * margin, height = glyph.height + 2 * margin;
  std::vector<float> image(size_t(width) * size_t(height), 0.0f);
  for (int y = 0; y < glyph.height; ++y)
    for (int x = 0; x < glyph.width; ++x)
      image[size_t(y + margin) * width + (x + margin)] =
          glyph.coverage[size_t(y) * glyph.width + x] / 255.0f;
  // The metrics change here but `coverage` keeps its old size, so each caller must replace it with
  // a buffer of the new width × height.
  glyph.width = width;
  glyph.height = height;
  glyph.left -= margin;
  glyph.top += margin;
  return image;
}

uint8_t toByte(float value) {
  // Values are clamped to 0..1 before scaling, so 0.5 gives 127.5, which rounds to 128.
  return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// One pass of a separable blur along x (step 1) or y (step = width).
std::vector<float> blurPass(const std::vector<float>& image, int width, int height, bool alongX,
                            const std::vector<float>& kernel) {
  // The kernel has 2 × reach + 1 taps, and taps that fall outside the image are skipped rather
  // than wrapped.
  const int reach = static_cast<int>(kernel.size() / 2);
  std::vector<float> out(image.size(), 0.0f);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float sum = 0.0f;
      for (int k = -reach; k <= reach; ++k) {
        const int sx = alongX ? x + k : x, sy = alongX ? y : y + k;
        if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
        sum += kernel[size_t(k + reach)] * image[size_t(sy) * width + sx];
      }
      out[size_t(y) * width + x] = sum;
    }
  return out;
}

}  // namespace

void addOutline(GlyphBitmap& glyph, int width) {
  if (width <= 0 || glyph.coverage.empty()) return;
  const std::vector<float> fill = grown(glyph, width);
  // The extra half pixel antialiases the disc edge: with width 2, offset (2, 0) weighs 0.5, (1, 1)
  // weighs 1 and (2, 2) weighs 0.
  const float reach = float(width) + 0.5f;
  std::vector<uint8_t> alpha(fill.size()), shade(fill.size());
  // `glyph.width` and `glyph.height` are already the grown size here.
  for (int y = 0; y < glyph.height; ++y)
    for (int x = 0; x < glyph.width; ++x) {
      float ring = 0.0f;
      for (int dy = -width; dy <= width; ++dy)
        for (int dx = -width; dx <= width; ++dx) {
          const int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= glyph.width || sy >= glyph.height) continue;
          const float weight = std::clamp(reach - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
          ring = std::max(ring, weight * fill[size_t(sy) * glyph.width + sx]);
        }
      const size_t i = size_t(y) * glyph.width + x;
      alpha[i] = toByte(std::max(ring, fill[i]));
      // The floor of 1 covers every pixel, so inside the glyph `shade` keeps the fill level.
      shade[i] = std::max<uint8_t>(1, toByte(fill[i]));
    }
  glyph.coverage = std::move(alpha);
  glyph.shade = std::move(shade);
}

void addGlow(GlyphBitmap& glyph, int radius) {
  if (radius <= 0 || glyph.coverage.empty()) return;
  const std::vector<float> fill = grown(glyph, radius);
  // Sigma is radius / 3 but never below 0.5, so radius 6 gives 2 and radius 1 gives 0.5.
  const float sigma = std::max(float(radius) / 3.0f, 0.5f);
  std::vector<float> kernel(size_t(2 * radius + 1));
  float total = 0.0f;
  for (int k = -radius; k <= radius; ++k)
    total += kernel[size_t(k + radius)] = std::exp(-float(k * k) / (2.0f * sigma * sigma));
  // Normalising makes the weights sum to 1, so a flat area keeps its level through both passes.
  for (float& weight : kernel) weight /= total;
  const std::vector<float> halo = blurPass(blurPass(fill, glyph.width, glyph.height, true, kernel),
                                           glyph.width, glyph.height, false, kernel);
  // `grown` already set the new dimensions, so this matches `fill`.
  glyph.coverage.resize(fill.size());
  for (size_t i = 0; i < fill.size(); ++i)
    glyph.coverage[i] = toByte(std::max(fill[i], 0.5f * halo[i]));
}
