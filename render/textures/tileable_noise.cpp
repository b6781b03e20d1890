// Stored quantities are floats, the blend in between is done in doubles.
#include "render/textures/tileable_noise.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/textures/improved_noise.h"

namespace {

// Octaves beyond this add nothing visible to 8-bit pixels and would only cost time.
constexpr int kMaxOctaves = 32;

double noise2(double a, double b) { return improvedNoise(a, b, 0.0); }

}  // namespace

int noiseOctaveCount(float octaves) {
  const float count = std::max(octaves, 1.0f);
  return count >= kMaxOctaves ? kMaxOctaves : static_cast<int>(count);
}

float tileableNoiseValue(int x, int y, int width, int height, float scale, int octaves) {
  const float sx = scale / static_cast<float>(width);
  const float sy = scale / static_cast<float>(height);
  float sum = 0.0f;
  for (int k = 0; k < octaves; ++k) {
    const float f = std::ldexp(1.0f, k);
    const float u = f * sx * static_cast<float>(x);
    const float v = f * sy * static_cast<float>(y);
    const float p = f * scale;
    const double blended = noise2(u, v) * (p - u) * (p - v) + noise2(u - p, v) * u * (p - v) +
                           noise2(u, v - p) * (p - u) * v + noise2(u - p, v - p) * u * v;
    sum += static_cast<float>(blended / (static_cast<double>(p) * p * f));
  }
  return std::clamp((sum + 1.0f) / 2.0f, 0.0f, 1.0f);
}

void fillTileableNoise(uint8_t* pixels, size_t pitchBytes, int width, int height, float scale,
                       int octaves) {
  for (int y = 0; y < height; ++y) {
    uint8_t* row = pixels + static_cast<size_t>(y) * pitchBytes;
    for (int x = 0; x < width; ++x) {
      const float value = tileableNoiseValue(x, y, width, height, scale, octaves);
      // A scale of 0 gives 0/0; such pixels are black rather than undefined.
      const uint32_t g = std::isnan(value) ? 0 : static_cast<uint32_t>(value * 255.0f);
      const uint32_t word = g << 24 | g << 16 | g << 8 | g;
      std::memcpy(row + static_cast<size_t>(x) * 4, &word, 4);
    }
  }
}
