// The magnitudes the music library reports for BASS_DATA_FFT2048: 2,048 mono samples, Hann
// window w[n] = 0.5 - 0.5 cos(2 pi n / 2048), magnitude[k] = (2 / 2048) |X[k]| for k = 0 ...
// 1023.  With that scale a full-scale sine on a bin centre reads 0.5 and no input in -1 ... 1
// reads above 1, the range the library documents.
#pragma once

#include <array>

namespace audio_platform {

constexpr int kFftSize = 2048;
constexpr int kFftBins = kFftSize / 2;

// `samples` holds kFftSize values, `magnitudes` receives kFftBins.
void spectrumMagnitudes(const float* samples, float* magnitudes);

}  // namespace audio_platform
