#include "app/capture_run.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/capture_settings.h"
#include "app/capture_writer.h"
#include "core/process_state.h"
#include "audio/capture_audio.h"
#include "audio/capture_audio.h"
#include "platform/gfx/read_back.h"
#include "platform/shell/clock.h"

namespace {

CaptureWriter writer;
int64_t framesWritten = 0;
std::chrono::steady_clock::time_point wallStart;

[[noreturn]] void failCapture(const std::string& message) {
  std::fprintf(stderr, "\nquill: %s\n", message.c_str());
  std::exit(1);
}

void reportProgress(bool last) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double rate = seconds > 0.0 ? framesWritten / seconds : 0.0;
  const double demoTime = captureSettings.frameMilliseconds(captureSettings.frameIndex) / 1000.0;
  // On a terminal the line is rewritten in place; in a log one line per second of demo time.
  const bool terminal = isatty(STDERR_FILENO);
  const int64_t perLine = std::max<int64_t>(1, captureSettings.fpsNumerator / captureSettings.fpsDenominator);
  if (!terminal && !last && framesWritten % perLine != 1 && perLine != 1) return;
  std::fprintf(stderr, "%scapture: frame %lld, demo time %.3f s, %.1f frames/s%s",
               terminal ? "\r" : "", static_cast<long long>(framesWritten - 1), demoTime, rate,
               terminal ? "" : "\n");
  std::fflush(stderr);
}

}  // namespace

void beginCapture(const CaptureRequest& request) {
  captureSettings.active = true;
  // Absolute, because a folder-mode demo changes the current directory after this.
  std::error_code error;
  captureSettings.folder = std::filesystem::absolute(request.folder, error).string();
  captureSettings.fpsNumerator = request.fpsNumerator;
  captureSettings.fpsDenominator = request.fpsDenominator;
  captureSettings.fromSeconds = request.fromSeconds;
  captureSettings.frameIndex = 0;
  if (request.frames) {
    captureSettings.frameCount = *request.frames;
  } else if (request.seconds) {
    const double frames = *request.seconds * request.fpsNumerator / request.fpsDenominator;
    captureSettings.frameCount = std::max<int64_t>(1, std::llround(frames));
  } else {
    captureSettings.frameCount = 0;
  }

  shell::setVirtualClock(true);
  shell::setVirtualTimeMs(0);
  if (!writer.open(captureSettings.folder)) failCapture("cannot create the capture folder " + request.folder);
  beginCaptureAudio();
  wallStart = std::chrono::steady_clock::now();
}

void advanceCaptureClock() {
  shell::setVirtualTimeMs(captureSettings.frameMilliseconds(captureSettings.frameIndex));
  advanceCaptureAudio();
}

bool captureFrame() {
  bool last = false;
  if (captureSettings.frameIndex >= captureSettings.firstWrittenFrame()) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!gfx::readBackBuffer(device, rgba, width, height)) failCapture("cannot read back the presented frame");
    if (!writer.write(framesWritten, width, height, rgba.data())) {
      failCapture("cannot write " + writer.framePath(framesWritten));
    }
    ++framesWritten;
    last = captureSettings.frameCount > 0 && framesWritten >= captureSettings.frameCount;
    reportProgress(last);
  }
  ++captureSettings.frameIndex;
  return last;
}

void endCapture() {
  finishCaptureAudio();
  finishCaptureAudio();
  if (isatty(STDERR_FILENO)) std::fputc('\n', stderr);
  std::fprintf(stderr, "capture: %lld frames written to %s\n", static_cast<long long>(framesWritten),
               captureSettings.folder.c_str());
  std::fflush(stderr);
}
