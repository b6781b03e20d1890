// Both passes widen their samples into a scratch with L samples (or rows) of margin and then
// run one loop: output k sums in[k + j · stride] over the window j = 0 … 2L − 1, where the
// stride is one pixel (4 channels) for a row and one scratch row for a band of columns.  So
// consecutive outputs are consecutive channel samples in both passes, and a block of sixteen
// of them is one vector sum.
#include "render/textures/blur_windows.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// out[k] = ⌊Σ_j weights[j] · in[k + j · stride] / total⌋ for k < length.
template <typename Sample>
void sumWindows(const Sample* in, size_t stride, size_t length, const std::vector<int>& weights,
                Sample total, uint8_t* out) {
  for (size_t k = 0; k < length; ++k) {
    Sample sum = 0;
    for (size_t j = 0; j < weights.size(); ++j) sum += Sample(weights[j]) * in[k + j * stride];
    out[k] = static_cast<uint8_t>(sum / total);
  }
}

#if defined(__SSE2__)
// The same sixteen outputs at a time.  The weights are symmetric about the window's middle
// (index L), so the two samples at the same distance from it are added before the
// multiplication: half the multiplications, and a chain of additions half as long.
void sumWindows(const float* in, size_t stride, size_t length, const std::vector<int>& weights,
                float total, uint8_t* out) {
  const size_t reach = weights.size() / 2;
  const __m128 divisor = _mm_set1_ps(total);
  size_t k = 0;
  for (; k + 16 <= length; k += 16) {
    const float* middle = in + k + reach * stride;
    auto load = [](const float* at, int part) { return _mm_loadu_ps(at + 4 * part); };
    __m128 sum[4];
    const __m128 centre = _mm_set1_ps(float(weights[reach]));
    const __m128 end = _mm_set1_ps(float(weights[0]));
    for (int part = 0; part < 4; ++part)
      sum[part] = _mm_add_ps(_mm_mul_ps(centre, load(middle, part)), _mm_mul_ps(end, load(in + k, part)));
    for (size_t d = 1; d < reach; ++d) {
      const __m128 weight = _mm_set1_ps(float(weights[reach + d]));
      const float* before = middle - d * stride;
      const float* after = middle + d * stride;
      for (int part = 0; part < 4; ++part)
        sum[part] = _mm_add_ps(sum[part], _mm_mul_ps(weight, _mm_add_ps(load(before, part), load(after, part))));
    }
    __m128i quotient[4];
    for (int part = 0; part < 4; ++part) quotient[part] = _mm_cvttps_epi32(_mm_div_ps(sum[part], divisor));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(quotient[0], quotient[1]),
                                           _mm_packs_epi32(quotient[2], quotient[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), bytes);
  }
  sumWindows<float>(in + k, stride, length - k, weights, total, out + k);
}
#endif

template <typename Sample>
void widen(const uint8_t* bytes, size_t count, Sample* samples) {
  for (size_t i = 0; i < count; ++i) samples[i] = bytes[i];
}

}  // namespace

DirectBlur::DirectBlur(const BlurKernel& kernel)
    // The window is j = −L … L − 1: the last weight is left out.
    : reach_(kernel.reach), weights_(kernel.weights.begin(), kernel.weights.end() - 1) {
  int64_t total = 0;
  for (const int weight : weights_) total += weight;
  exactInFloat_ = total * 255 < (int64_t{1} << 24);
  total_ = static_cast<double>(total);
}

void DirectBlur::row(uint8_t* pixels, int n, bool wrap) {
  if (exactInFloat_)
    rowIn(floatSamples_, float(total_), pixels, n, wrap);
  else
    rowIn(doubleSamples_, total_, pixels, n, wrap);
}

void DirectBlur::columns(uint8_t* pixels, size_t pitchBytes, int height, int x0, int count) {
  if (exactInFloat_)
    columnsIn(floatSamples_, float(total_), pixels, pitchBytes, height, x0, count);
  else
    columnsIn(doubleSamples_, total_, pixels, pitchBytes, height, x0, count);
}

template <typename Sample>
void DirectBlur::rowIn(std::vector<Sample>& wide, Sample total, uint8_t* pixels, int n, bool wrap) {
  const size_t margin = 4 * static_cast<size_t>(reach_);
  wide.resize(4 * static_cast<size_t>(n) + 2 * margin);
  auto source = [&](int position) {
    return wrap ? ((position % n) + n) % n : std::clamp(position, 0, n - 1);
  };
  for (int i = 0; i < reach_; ++i) {
    widen(pixels + 4 * source(i - reach_), 4, &wide[4 * static_cast<size_t>(i)]);
    widen(pixels + 4 * source(n + i), 4, &wide[margin + 4 * static_cast<size_t>(n + i)]);
  }
  widen(pixels, 4 * static_cast<size_t>(n), &wide[margin]);
  sumWindows(wide.data(), 4, 4 * static_cast<size_t>(n), weights_, total, pixels);
}

template <typename Sample>
void DirectBlur::columnsIn(std::vector<Sample>& wide, Sample total, uint8_t* pixels,
                           size_t pitchBytes, int height, int x0, int count) {
  const size_t band = 4 * static_cast<size_t>(count);
  const int rows = height + 2 * reach_;
  wide.resize(band * static_cast<size_t>(rows));
  auto bandOf = [&](int y) { return pixels + static_cast<size_t>(y) * pitchBytes + 4 * static_cast<size_t>(x0); };
  for (int r = 0; r < rows; ++r)
    widen(bandOf(std::clamp(r - reach_, 0, height - 1)), band, &wide[band * static_cast<size_t>(r)]);
  for (int y = 0; y < height; ++y)
    sumWindows(&wide[band * static_cast<size_t>(y)], band, band, weights_, total, bandOf(y));
}
