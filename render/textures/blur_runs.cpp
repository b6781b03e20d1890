// For each channel the samples go into a scratch line with L samples of margin on both sides
// (repeated end samples, or the wrapped row) before the scratch is cut into runs.
#include "render/textures/blur_runs.h"

#include <algorithm>

RunLengthLineBlur::RunLengthLineBlur(const BlurKernel& kernel) : reach_(kernel.reach) {
  const int window = 2 * reach_;  // j = −L … L − 1
  prefix_.assign(static_cast<size_t>(window) + 1, 0);
  for (int i = 0; i < window; ++i) prefix_[i + 1] = prefix_[i] + kernel.weights[i];
  total_ = prefix_[window];
}

bool RunLengthLineBlur::pays(int runs, int n, int reach) {
  // Outputs whose window crosses a run boundary each sum the runs in their window, one by one
  // and channel by channel; the direct sum costs about one vector step per window sample.
  const int64_t window = 2 * int64_t{reach};
  const int64_t crossing = std::min<int64_t>(n, runs * window);
  const int64_t runsPerWindow = std::min<int64_t>(runs, window);
  return crossing * runsPerWindow * 4 < int64_t{n} * window;
}

void RunLengthLineBlur::run(uint32_t* line, int n, bool wrap) {
  scratch_.resize(static_cast<size_t>(n) + 2 * reach_);
  for (int channel = 0; channel < 4; ++channel) {
    const int shift = 8 * channel;
    fillScratch(line, n, shift, wrap);
    cutRuns();
    blurChannel(line, n, shift);
  }
}

void RunLengthLineBlur::fillScratch(const uint32_t* line, int n, int shift, bool wrap) {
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

void RunLengthLineBlur::cutRuns() {
  runs_.clear();
  const int size = static_cast<int>(scratch_.size());
  for (int i = 0; i < size;) {
    int end = i + 1;
    while (end < size && scratch_[end] == scratch_[i]) ++end;
    runs_.push_back({i, end, scratch_[i]});
    i = end;
  }
}

void RunLengthLineBlur::blurChannel(uint32_t* line, int n, int shift) {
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
