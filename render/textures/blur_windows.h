// The direct form of the exact blur: every output sums its whole window, sixteen channel
// samples at a time where the processor has vectors.  Samples are widened to float when every partial sum is an integer below
// 2^24: float sums are then exact, and the correctly rounded quotient of two such integers
// truncates to their integer quotient (the divisor is below 2^17, so a fractional part never
// rounds up to the next integer).  Wider kernels sum in double, exact for the same reasons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/textures/gaussian_blur.h"

class DirectBlur {
 public:
  explicit DirectBlur(const BlurKernel& kernel);

  // One row of n pixels, in place; `wrap` takes samples beyond the ends from the other end.
  void row(uint8_t* pixels, int n, bool wrap);
  // Columns x0 … x0 + count − 1 of a picture `height` rows high, in place.
  void columns(uint8_t* pixels, size_t pitchBytes, int height, int x0, int count);

 private:
  template <typename Sample>
  void rowIn(std::vector<Sample>& wide, Sample total, uint8_t* pixels, int n, bool wrap);
  template <typename Sample>
  void columnsIn(std::vector<Sample>& wide, Sample total, uint8_t* pixels, size_t pitchBytes,
                 int height, int x0, int count);

  int reach_;
  bool exactInFloat_;
  std::vector<int> weights_;  // w(j) for j = −L … L − 1
  double total_;
  std::vector<float> floatSamples_;
  std::vector<double> doubleSamples_;
};
