// One line at a time: the channel's samples are copied into a scratch line with L samples of
// margin on both sides (repeated end samples, or the wrapped row), the scratch is cut into runs
// of equal samples, and each output sums its window run by run with prefix sums of the weights.
#include "render/textures/gaussian_blur.h"

#include <algorithm>
#include <cmath>

namespace {

struct Run {
  int start;  // first index in the scratch line
  int end;    // one past the last
  int value;
};

class LineBlur {
 public:
  explicit LineBlur(const BlurKernel& kernel) : kernel_(kernel) {
    const int window = 2 * kernel.reach;  // j = −L … L − 1
    prefix_.assign(static_cast<size_t>(window) + 1, 0);
    for (int i = 0; i < window; ++i) prefix_[i + 1] = prefix_[i] + kernel.weights[i];
    total_ = prefix_[window];
  }

  // Blurs n samples of one channel, `stride` bytes apart, in place.
  void run(uint8_t* samples, size_t stride, int n, bool wrap) {
    const int reach = kernel_.reach;
    scratch_.resize(static_cast<size_t>(n) + 2 * reach);
    for (int i = 0; i < n + 2 * reach; ++i) {
      const int position = i - reach;
      const int source = wrap ? ((position % n) + n) % n : std::clamp(position, 0, n - 1);
      scratch_[i] = samples[static_cast<size_t>(source) * stride];
    }
    runs_.clear();
    for (int i = 0; i < static_cast<int>(scratch_.size());) {
      int end = i + 1;
      while (end < static_cast<int>(scratch_.size()) && scratch_[end] == scratch_[i]) ++end;
      runs_.push_back({i, end, scratch_[i]});
      i = end;
    }
    if (total_ == 0) return;
    size_t first = 0;
    for (int x = 0; x < n; ++x) {
      // The window of output x covers scratch indices x … x + 2L − 1.
      const int windowStart = x, windowEnd = x + 2 * reach;
      while (runs_[first].end <= windowStart) ++first;
      int64_t sum = 0;
      for (size_t r = first; r < runs_.size() && runs_[r].start < windowEnd; ++r) {
        const int from = std::max(runs_[r].start, windowStart) - windowStart;
        const int to = std::min(runs_[r].end, windowEnd) - windowStart;
        sum += static_cast<int64_t>(runs_[r].value) * (prefix_[to] - prefix_[from]);
      }
      samples[static_cast<size_t>(x) * stride] = static_cast<uint8_t>(sum / total_);
    }
  }

 private:
  const BlurKernel& kernel_;
  std::vector<int64_t> prefix_;
  int64_t total_ = 0;
  std::vector<int> scratch_;
  std::vector<Run> runs_;
};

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
    LineBlur line(kernel);
    for (int x = 0; x < width; ++x)
      for (int channel = 0; channel < 4; ++channel)
        line.run(pixels + static_cast<size_t>(x) * 4 + channel, pitchBytes, height, false);
  }
  if (horizontal > 0) {
    const BlurKernel kernel = makeBlurKernel(horizontal);
    LineBlur line(kernel);
    for (int y = 0; y < height; ++y)
      for (int channel = 0; channel < 4; ++channel)
        line.run(pixels + static_cast<size_t>(y) * pitchBytes + channel, 4, width, flag != 0);
  }
}
