// The Gaussian blur of texture.blur(horizontal, vertical, flag) over 32-bit pixels, each of the
// four 8-bit channels on its own: first every column with radius `vertical` (when > 0), then
// every row with radius `horizontal` (when > 0).
//
// Weights: r = |R| + 1, σ = sqrt(−r² / (2 ln(1/255))), L = ceil(sqrt(−2σ² ln(1/255))),
// w(0) = 255, w(±i) = trunc(255 exp(−i² / 2σ²)); each output is
// ⌊ Σ_{j=−L}^{L−1} w(j) p(x + j) / Σ_{j=−L}^{L−1} w(j) ⌋ in integers.  Samples beyond the ends
// repeat the end samples, except in the horizontal pass when `flag` ≠ 0: then the row wraps
// around, so a texture that tiles horizontally still tiles after the blur.
//
// Each line (or band of columns) takes the cheaper of two exact forms, chosen by how many runs
// of equal pixels it holds: the direct sum over vectors of samples, or the run-length form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Radii are limited to this; larger windows would only be longer than any texture.
constexpr float kMaxBlurRadius = 8192.0f;

struct BlurKernel {
  int reach = 0;             // L
  std::vector<int> weights;  // w(j) for j = −L … L, at index j + L
};

BlurKernel makeBlurKernel(float radius);

void blurPixels(uint8_t* pixels, size_t pitchBytes, int width, int height, float horizontal,
                float vertical, int flag);
