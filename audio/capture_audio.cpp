#include "audio/capture_audio.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/capture_settings.h"
#include "platform/audio/offline_output.h"
#include "platform/audio/wav_writer.h"
#include "platform/shell/clock.h"

namespace {

constexpr int64_t kMixRate = 44100;

audio_platform::WavWriter wav;
int64_t mixedFrames = 0;

[[noreturn]] void failCaptureAudio(const std::string& path) {
  std::fprintf(stderr, "\nquill: cannot write %s\n", path.c_str());
  std::exit(1);
}

std::string wavPath() { return captureSettings.folder + "/audio.wav"; }

// Mixes up to mix frame `end`, writing what belongs to written video frames.
void mixUntil(int64_t end) {
  const int64_t firstWritten = captureAudioFrameStart(captureSettings.firstWrittenFrame());
  std::vector<float> stereo;
  while (mixedFrames < end) {
    const int64_t frames = std::min<int64_t>(end - mixedFrames, kMixRate);
    stereo.resize(static_cast<size_t>(2 * frames));
    // A hit is stamped with the virtual millisecond at which its note starts (mix frame f
    // sounds at f / 44,100 s of the virtual clock); the clock then goes back to the frame's.
    // A stamp of 0 means "never hit", so a note in the first millisecond is stamped at 1.
    const uint32_t now = timeGetTime();
    audio_platform::renderOffline(stereo.data(), static_cast<size_t>(frames), [&](uint64_t hit) {
      const int64_t frame = mixedFrames + static_cast<int64_t>(hit);
      const int64_t milliseconds = (frame * 1000 + kMixRate / 2) / kMixRate;
      shell::setVirtualTimeMs(static_cast<uint32_t>(std::max<int64_t>(milliseconds, 1)));
    });
    shell::setVirtualTimeMs(now);
    const int64_t skip = std::clamp<int64_t>(firstWritten - mixedFrames, 0, frames);
    if (skip < frames && !captureSettings.folder.empty() && !wav.write(stereo.data() + 2 * skip, static_cast<size_t>(frames - skip))) {
      failCaptureAudio(wavPath());
    }
    mixedFrames += frames;
  }
}

}  // namespace

int64_t captureAudioFrameStart(int64_t frame) {
  return frame * kMixRate * captureSettings.fpsDenominator / captureSettings.fpsNumerator;
}

void beginCaptureAudio() {
  audio_platform::useOfflineOutput();
  mixedFrames = 0;
  // A capture without a folder (a dry run) mixes the music in step and keeps none of it.
  if (!captureSettings.folder.empty() && !wav.open(wavPath())) failCaptureAudio(wavPath());
}

void advanceCaptureAudio() { mixUntil(captureAudioFrameStart(captureSettings.frameIndex)); }

void finishCaptureAudio() {
  // The loop has moved past the last frame it wrote.
  mixUntil(captureAudioFrameStart(captureSettings.frameIndex));
  wav.close();
}
