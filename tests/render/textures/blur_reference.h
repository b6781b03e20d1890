// The blur computed the direct way, O(n · window) per line, straight from the weight formula
// and the windowed sum: what the run-length blur must match byte for byte.  Shared by the blur
// test and the blur benchmark.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace blur_reference {

inline void blurLine(std::vector<int>& line, float radius, bool wrap) {
  const double r = std::fabs(double(radius)) + 1.0;
  const double ln = std::log(1.0 / 255.0);
  const double sigma = std::sqrt(-r * r / (2.0 * ln));
  const int reach = static_cast<int>(std::ceil(std::sqrt(-2.0 * sigma * sigma * ln)));
  std::vector<int> weight(2 * reach + 1);
  for (int i = -reach; i <= reach; ++i)
    weight[i + reach] =
        i == 0 ? 255 : static_cast<int>(255.0 * std::exp(-double(i) * i / (2.0 * sigma * sigma)));
  const int n = static_cast<int>(line.size());
  const std::vector<int> before = line;
  for (int x = 0; x < n; ++x) {
    int64_t sum = 0, total = 0;
    for (int j = -reach; j <= reach - 1; ++j) {
      const int at = wrap ? ((x + j) % n + n) % n : std::clamp(x + j, 0, n - 1);
      sum += int64_t{weight[j + reach]} * before[at];
      total += weight[j + reach];
    }
    line[x] = static_cast<int>(sum / total);
  }
}

// 32-bit pixels, rows `width` words long; the same two passes as texture.blur.
inline void blur(std::vector<uint32_t>& pixels, int width, int height, float horizontal,
                 float vertical, int flag) {
  for (int channel = 0; channel < 4; ++channel) {
    const int shift = 8 * channel;
    auto get = [&](int x, int y) { return int(pixels[size_t(y) * width + x] >> shift & 255); };
    auto set = [&](int x, int y, int v) {
      uint32_t& p = pixels[size_t(y) * width + x];
      p = (p & ~(255u << shift)) | uint32_t(v) << shift;
    };
    if (vertical > 0)
      for (int x = 0; x < width; ++x) {
        std::vector<int> line(height);
        for (int y = 0; y < height; ++y) line[y] = get(x, y);
        blurLine(line, vertical, false);
        for (int y = 0; y < height; ++y) set(x, y, line[y]);
      }
    if (horizontal > 0)
      for (int y = 0; y < height; ++y) {
        std::vector<int> line(width);
        for (int x = 0; x < width; ++x) line[x] = get(x, y);
        blurLine(line, horizontal, flag != 0);
        for (int x = 0; x < width; ++x) set(x, y, line[x]);
      }
  }
}

}  // namespace blur_reference
