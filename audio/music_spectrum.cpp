// The smoothed spectrum scripts read by bands.
#include <algorithm>
#include <cmath>

#include "audio/music_natives.h"
#include "audio/music_state.h"
#include "platform/audio/bass.h"
#include "platform/shell/clock.h"

namespace {

constexpr uint32_t kRefreshMilliseconds = 50;

}  // namespace

float musicGetSpectrumInfo(const int& band, const int& bands) {
  if (musicState.lastFftTime == 0) std::fill(std::begin(musicState.spectrum), std::end(musicState.spectrum), 0.0f);
  const uint32_t now = timeGetTime();
  if (now - musicState.lastFftTime > kRefreshMilliseconds) {
    BASS_ChannelGetData(musicState.musicChannel, musicState.fftRaw, BASS_DATA_FFT2048);
    for (int k = 0; k < kSpectrumBins; ++k) {
      musicState.spectrum[k] = (musicState.fftRaw[k] + musicState.spectrum[k]) * 0.5f;
    }
    musicState.lastFftTime = now;
  }

  // The bins are taken one above the band's nominal range, so the constant component never
  // counts; the top band therefore stops at the last bin, and bands outside 0 ... bands - 1
  // (or no bands at all) read nothing.
  if (bands <= 0) return 0.0f;
  const double start = std::trunc(1024.0 * band / bands);
  const double end = std::trunc(1024.0 * (static_cast<double>(band) + 1.0) / bands);
  const int first = static_cast<int>(std::clamp(start, 0.0, 1023.0));
  const int last = static_cast<int>(std::clamp(end, 0.0, 1023.0));
  float sum = 0.0f;
  for (int k = first; k < last; ++k) sum += musicState.spectrum[k + 1];
  return sum;
}
