// Columns go in bands of kBand pixels: the direct form sums a band's rows as vectors, so no
// column is ever gathered; the run-length form gathers a band's columns kColumnBlock at a time
// (each row read is then one cache line).
#include "render/textures/gaussian_blur.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/textures/blur_runs.h"
#include "render/textures/blur_windows.h"

namespace {

constexpr int kBand = 64;
constexpr int kColumnBlock = 16;

uint32_t* pixelAt(uint8_t* pixels, size_t pitchBytes, int x, int y) {
  return reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * pitchBytes +
                                     static_cast<size_t>(x) * 4);
}

// Counts runs of equal neighbouring pixels, starting at one. For example, pixels A A B A give 3,
// and a flat row gives 1.
int runsInRow(const uint32_t* row, int n) {
  int runs = 1;
  for (int x = 1; x < n; ++x) runs += row[x] != row[x - 1];
  return runs;
}

// The most runs any one column of the band holds.
int runsInBand(uint8_t* pixels, size_t pitchBytes, int height, int x0, int count) {
  // Counts runs per column, and the band is judged by its worst column.
  std::vector<int> runs(static_cast<size_t>(count), 1);
  for (int y = 1; y < height; ++y) {
    const uint32_t* row = pixelAt(pixels, pitchBytes, x0, y);
    const uint32_t* above = pixelAt(pixels, pitchBytes, x0, y - 1);
    for (int k = 0; k < count; ++k) runs[k] += row[k] != above[k];
  }
  return *std::max_element(runs.begin(), runs.end());
}

// Copies up to kColumnBlock columns into contiguous lines, column k starting at k · height. Each
// line is blurred with clamped ends, then copied back. columns must hold kColumnBlock · height
// pixels. A band of 6 columns is handled as one block of 6.
void blurBandByRuns(RunLengthLineBlur& blur, std::vector<uint32_t>& columns, uint8_t* pixels,
                    size_t pitchBytes, int height, int x0, int count) {
  for (int x1 = x0; x1 < x0 + count; x1 += kColumnBlock) {
    const int block = std::min(kColumnBlock, x0 + count - x1);
    for (int y = 0; y < height; ++y)
      for (int k = 0; k < block; ++k)
        std::memcpy(&columns[static_cast<size_t>(k) * height + y], pixelAt(pixels, pitchBytes, x1 + k, y), 4);
    for (int k = 0; k < block; ++k) blur.run(&columns[static_cast<size_t>(k) * height], height, false);
    for (int y = 0; y < height; ++y)
      for (int k = 0; k < block; ++k)
        std::memcpy(pixelAt(pixels, pitchBytes, x1 + k, y), &columns[static_cast<size_t>(k) * height + y], 4);
  }
}

}  // namespace

// r is |radius| capped at kMaxBlurRadius, plus 1. Sigma is chosen so exp(−r²/(2σ²)) = 1/255, so
// reach = ⌈r⌉ and the outermost weight comes out about 1 against a centre of 255. For example,
// radius 2 gives r = 3, reach 3 and seven weights.
BlurKernel makeBlurKernel(float radius) {
  const double r = std::min(std::fabs(static_cast<double>(radius)), double{kMaxBlurRadius}) + 1.0;
  const double ln = std::log(1.0 / 255.0);
  const double sigma = std::sqrt(-r * r / (2.0 * ln));
  BlurKernel kernel;
  kernel.reach = static_cast<int>(std::ceil(std::sqrt(-2.0 * sigma * sigma * ln)));
  kernel.weights.resize(static_cast<size_t>(2 * kernel.reach) + 1);
  for (int i = -kernel.reach; i <= kernel.reach; ++i)
    kernel.weights[i + kernel.reach] =
        i == 0 ? 255 : static_cast<int>(255.0 * std::exp(-double(i) * i / (2.0 * sigma * sigma)));
  return kernel;
}

// The vertical pass runs before the horizontal one, and each picks run-length or direct per band
// or per row. A nonzero flag wraps rows only; columns always clamp at the top and bottom edges.
void blurPixels(uint8_t* pixels, size_t pitchBytes, int width, int height, float horizontal,
                float vertical, int flag) {
  if (width <= 0 || height <= 0) return;
  if (vertical > 0) {
    const BlurKernel kernel = makeBlurKernel(vertical);
    RunLengthLineBlur byRuns(kernel);
    DirectBlur direct(kernel);
    std::vector<uint32_t> columns;
    for (int x0 = 0; x0 < width; x0 += kBand) {
      const int count = std::min(kBand, width - x0);
      // The column length passed to pays is height.
      if (RunLengthLineBlur::pays(runsInBand(pixels, pitchBytes, height, x0, count), height, kernel.reach)) {
        columns.resize(static_cast<size_t>(kColumnBlock) * height);
        blurBandByRuns(byRuns, columns, pixels, pitchBytes, height, x0, count);
      } else {
        direct.columns(pixels, pitchBytes, height, x0, count);
      }
    }
  }
  if (horizontal > 0) {
    const BlurKernel kernel = makeBlurKernel(horizontal);
    RunLengthLineBlur byRuns(kernel);
    DirectBlur direct(kernel);
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
      uint32_t* line = pixelAt(pixels, pitchBytes, 0, y);
      // The row is blurred in a separate buffer and copied back into the picture.
      if (RunLengthLineBlur::pays(runsInRow(line, width), width, kernel.reach)) {
        std::memcpy(row.data(), line, row.size() * 4);
        byRuns.run(row.data(), width, flag != 0);
        std::memcpy(line, row.data(), row.size() * 4);
      } else {
        direct.row(reinterpret_cast<uint8_t*>(line), width, flag != 0);
      }
    }
  }
}
