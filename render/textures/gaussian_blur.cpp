// One line at a time: the line's pixels are gathered (columns in blocks of 16, so each row read
// is one cache line), and for each channel the samples go into a scratch line with L samples of
// margin on both sides (repeated end samples, or the wrapped row).  The scratch is cut into runs
// of equal samples; an output whose whole window lies in one run is that run's value, any other
// sums its window run by run with prefix sums of the weights.
#include "render/textures/gaussian_blur.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kColumnBlock = 16;

struct Run {
  int start;  // first index in the scratch line
  int end;    // one past the last
  int value;
};

class LineBlur {
 public:
  explicit LineBlur(const BlurKernel& kernel) : reach_(kernel.reach) {
    const int window = 2 * reach_;  // j = −L … L − 1
    prefix_.assign(static_cast<size_t>(window) + 1, 0);
    for (int i = 0; i < window; ++i) prefix_[i + 1] = prefix_[i] + kernel.weights[i];
    total_ = prefix_[window];
  }

  // Blurs each of the four channels of `line` (n pixels) in place.
  void run(uint32_t* line, int n, bool wrap) {
    scratch_.resize(static_cast<size_t>(n) + 2 * reach_);
    for (int channel = 0; channel < 4; ++channel) {
      const int shift = 8 * channel;
      fillScratch(line, n, shift, wrap);
      cutRuns();
      blurChannel(line, n, shift);
    }
  }

 private:
  void fillScratch(const uint32_t* line, int n, int shift, bool wrap) {
    auto sample = [&](int position) {
      const int source = wrap ? ((position % n) + n) % n : std::clamp(position, 0, n - 1);
      return static_cast<uint8_t>(line[source] >> shift);
    };
    for (int i = 0; i < reach_; ++i) {
      scratch_[i] = sample(i - reach_);
      scratch_[n + reach_ + i] = sample(n + i);
    }
    for (int x = 0; x < n; ++x) scratch_[reach_ + x] = static_cast<uint8_t>(line[x] >> shift);
  }

  void cutRuns() {
    runs_.clear();
    const int size = static_cast<int>(scratch_.size());
    for (int i = 0; i < size;) {
      int end = i + 1;
      while (end < size && scratch_[end] == scratch_[i]) ++end;
      runs_.push_back({i, end, scratch_[i]});
      i = end;
    }
  }

  void blurChannel(uint32_t* line, int n, int shift) {
    const uint32_t keep = ~(0xFFu << shift);
    size_t first = 0;
    for (int x = 0; x < n;) {
      // The window of output x covers scratch indices x … x + 2L − 1.
      while (runs_[first].end <= x) ++first;
      const Run& run = runs_[first];
      if (run.end >= x + 2 * reach_ || total_ == 0) {
        // Every window up to the run's end lies inside it: those outputs are its value.
        const int last = total_ == 0 ? x + 1 : std::min(n, run.end - 2 * reach_ + 1);
        const uint32_t value = static_cast<uint32_t>(run.value) << shift;
        for (; x < last; ++x) line[x] = (line[x] & keep) | value;
        continue;
      }
      int64_t sum = 0;
      for (size_t r = first; r < runs_.size() && runs_[r].start < x + 2 * reach_; ++r) {
        const int from = std::max(runs_[r].start, x) - x;
        const int to = std::min(runs_[r].end, x + 2 * reach_) - x;
        sum += static_cast<int64_t>(runs_[r].value) * (prefix_[to] - prefix_[from]);
      }
      line[x] = (line[x] & keep) | static_cast<uint32_t>(sum / total_) << shift;
      ++x;
    }
  }

  int reach_;
  std::vector<int64_t> prefix_;
  int64_t total_ = 0;
  std::vector<uint8_t> scratch_;
  std::vector<Run> runs_;
};

uint32_t* pixelAt(uint8_t* pixels, size_t pitchBytes, int x, int y) {
  return reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * pitchBytes +
                                     static_cast<size_t>(x) * 4);
}

}  // namespace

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

void blurPixels(uint8_t* pixels, size_t pitchBytes, int width, int height, float horizontal,
                float vertical, int flag) {
  if (width <= 0 || height <= 0) return;
  if (vertical > 0) {
    const BlurKernel kernel = makeBlurKernel(vertical);
    LineBlur blur(kernel);
    std::vector<uint32_t> columns(static_cast<size_t>(kColumnBlock) * height);
    for (int x0 = 0; x0 < width; x0 += kColumnBlock) {
      const int count = std::min(kColumnBlock, width - x0);
      for (int y = 0; y < height; ++y)
        for (int k = 0; k < count; ++k)
          std::memcpy(&columns[static_cast<size_t>(k) * height + y], pixelAt(pixels, pitchBytes, x0 + k, y), 4);
      for (int k = 0; k < count; ++k) blur.run(&columns[static_cast<size_t>(k) * height], height, false);
      for (int y = 0; y < height; ++y)
        for (int k = 0; k < count; ++k)
          std::memcpy(pixelAt(pixels, pitchBytes, x0 + k, y), &columns[static_cast<size_t>(k) * height + y], 4);
    }
  }
  if (horizontal > 0) {
    const BlurKernel kernel = makeBlurKernel(horizontal);
    LineBlur blur(kernel);
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
      std::memcpy(row.data(), pixelAt(pixels, pitchBytes, 0, y), row.size() * 4);
      blur.run(row.data(), width, flag != 0);
      std::memcpy(pixelAt(pixels, pitchBytes, 0, y), row.data(), row.size() * 4);
    }
  }
}
