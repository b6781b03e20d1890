// The run-length form of the exact blur for one line: the line is cut into runs of equal
// samples, an output whose whole window lies in one run is that run's value, any other sums its
// window run by run with prefix sums of the weights.  Cheap on flat content, where a run of
// equal samples inside the window costs one multiplication.
#pragma once

#include <cstdint>
#include <vector>

#include "render/textures/gaussian_blur.h"

class RunLengthLineBlur {
 public:
  explicit RunLengthLineBlur(const BlurKernel& kernel);

  // Blurs each of the four channels of `line` (n pixels) in place.
  void run(uint32_t* line, int n, bool wrap);

  // Whether this form beats the direct sum on a line of n pixels that holds `runs` runs of
  // equal pixels.
  static bool pays(int runs, int n, int reach);

 private:
  struct Run {
    int start;  // first index in the scratch line
    int end;    // one past the last
    int value;
  };

  void fillScratch(const uint32_t* line, int n, int shift, bool wrap);
  void cutRuns();
  void blurChannel(uint32_t* line, int n, int shift);

  int reach_;
  std::vector<int64_t> prefix_;
  int64_t total_ = 0;
  std::vector<uint8_t> scratch_;
  std::vector<Run> runs_;
};
