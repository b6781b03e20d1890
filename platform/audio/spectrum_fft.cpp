/*
 * Computes Hann-windowed real FFT magnitudes with kissfft. One plan and one window are built on
 * first use and shared read-only by all threads, while each thread keeps its own scratch buffers.
 */
#include "platform/audio/spectrum_fft.h"

#include <kiss_fftr.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace audio_platform {

namespace {

// Example: a full-scale sine on a bin centre gives |X[k]| = 1024 × 0.5 (the Hann window's mean) =
// 512, and 2/2048 × 512 = 0.5.
constexpr float kMagnitudeScale = 2.0f / kFftSize;

struct RealFft {
  kiss_fftr_cfg config = kiss_fftr_alloc(kFftSize, 0, nullptr, nullptr);
  std::array<float, kFftSize> window{};
  RealFft() {
    for (int n = 0; n < kFftSize; ++n) {
      window[n] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / kFftSize));
    }
  }
  ~RealFft() { kiss_fftr_free(config); }
};

}  // namespace

void spectrumMagnitudes(const float* samples, float* magnitudes) {
  // The configuration is read-only once made, but the scratch buffers are per thread.
  static const RealFft fft;
  thread_local std::vector<float> windowed(kFftSize);
  // Has one more entry than kFftBins because the real transform writes bins 0 through N/2
  // inclusive; the last bin is not copied out.
  thread_local std::vector<kiss_fft_cpx> bins(kFftBins + 1);
  for (int n = 0; n < kFftSize; ++n) windowed[n] = samples[n] * fft.window[n];
  kiss_fftr(fft.config, windowed.data(), bins.data());
  for (int k = 0; k < kFftBins; ++k) magnitudes[k] = kMagnitudeScale * std::hypot(bins[k].r, bins[k].i);
}

}  // namespace audio_platform
