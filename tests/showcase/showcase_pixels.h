// Reading the showcase's captured frames: a pixel as bytes, the median of a row, a colour
// compared with the one a script's formula gives (as bytes, rounded).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/image_decoder.h"
#include "tests/showcase/showcase_dusk.h"

namespace showcase {

struct Rgb {
  int r, g, b;
};

inline Rgb pixelAt(const ArgbImage& image, int x, int y) {
  const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
  return {static_cast<int>(p >> 16 & 255), static_cast<int>(p >> 8 & 255), static_cast<int>(p & 255)};
}

// Channel by channel, the median of row y from x0 to x1: sparks, lines and shadows crossing it
// do not count.
inline Rgb rowMedian(const ArgbImage& image, int y, int x0, int x1) {
  std::vector<int> r, g, b;
  for (int x = x0; x <= x1; ++x) {
    const Rgb p = pixelAt(image, x, y);
    r.push_back(p.r);
    g.push_back(p.g);
    b.push_back(p.b);
  }
  auto median = [](std::vector<int>& v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  return {median(r), median(g), median(b)};
}

inline Rgb bytes(const Colour& c) {
  auto byte = [](double channel) { return static_cast<int>(std::lround(std::clamp(channel, 0.0, 1.0) * 255)); };
  return {byte(c.r), byte(c.g), byte(c.b)};
}

inline void expectNear(const Rgb& seen, const Rgb& expected, int tolerance, const std::string& what) {
  EXPECT_NEAR(seen.r, expected.r, tolerance) << what;
  EXPECT_NEAR(seen.g, expected.g, tolerance) << what;
  EXPECT_NEAR(seen.b, expected.b, tolerance) << what;
}

}  // namespace showcase
