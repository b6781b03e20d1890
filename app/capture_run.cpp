/*
 * Runs an offline capture. beginCapture fills the shared captureSettings, switches the shell to a
 * virtual clock at 0 and opens one of three sinks: nothing for a dry run, a VideoWriter, or a
 * CaptureWriter folder of PNGs. For each frame, advanceCaptureClock sets the clock and audio mix
 * to that frame's time, and captureFrame reads back and writes the presented picture and then
 * advances frameIndex. endCapture flushes the sink and the audio in order and prints the total.
 * Any failure ends the process with code 1.
 */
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
#include "app/video_writer.h"
#include "core/process_state.h"
#include "audio/capture_audio.h"
#include "platform/gfx/read_back.h"
#include "platform/shell/clock.h"

namespace {

// Module state shared by the four entry points; beginCapture sets it and the others read it, so
// beginCapture must run first.
CaptureWriter writer;
VideoWriter video;
bool toVideo = false;
bool dryRun = false;
std::string videoPath;
// Counts only frames actually handed to a sink, so the first written frame gets file index 0 even
// when --from skips earlier ones.
int64_t framesWritten = 0;
std::chrono::steady_clock::time_point wallStart;

[[noreturn]] void failCapture(const std::string& message) {
  std::fprintf(stderr, "\nquill: %s\n", message.c_str());
  std::exit(1);
}

// On a terminal each frame overwrites the line. Elsewhere perLine is the whole frames per second,
// at least 1: at 60/1 fps, lines appear when 1, 61, 121… frames are written, plus the last.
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
  // The error code is ignored; an empty or failing path surfaces later when the folder is created
  // or opened.
  captureSettings.folder = std::filesystem::absolute(request.folder, error).string();
  captureSettings.fpsNumerator = request.fpsNumerator;
  captureSettings.fpsDenominator = request.fpsDenominator;
  captureSettings.fromSeconds = request.fromSeconds;
  captureSettings.frameIndex = 0;
  if (request.frames) {
    captureSettings.frameCount = *request.frames;
  } else if (request.seconds) {
    // For example, 2.5 s at 30/1 fps gives 75 frames; 0.01 s at 24/1 rounds to 0 and is raised to
    // 1. A frameCount of 0 means no limit.
    const double frames = *request.seconds * request.fpsNumerator / request.fpsDenominator;
    captureSettings.frameCount = std::max<int64_t>(1, std::llround(frames));
  } else {
    captureSettings.frameCount = 0;
  }

  // Must come before anything reads the clock, so the demo starts at virtual time 0.
  shell::setVirtualClock(true);
  shell::setVirtualTimeMs(0);
  toVideo = !request.video.empty();
  dryRun = request.dryRun;
  if (dryRun) {
    // Nothing is made: no folder, no sound file; the music is still mixed in step.
  } else if (toVideo) {
    std::error_code created;
    std::filesystem::create_directories(captureSettings.folder, created);
    if (!std::filesystem::is_directory(captureSettings.folder, created)) {
      failCapture("cannot create the folder " + captureSettings.folder + " for the video's parts");
    }
    // Made absolute for the same reason as the folder: a later directory change must not move the
    // output.
    videoPath = std::filesystem::absolute(request.video, error).string();
    video.open(videoPath, captureSettings.folder,
               request.fpsNumerator, request.fpsDenominator);
  } else if (!writer.open(captureSettings.folder)) {
    failCapture("cannot create the capture folder " + request.folder);
  }
  beginCaptureAudio();
  wallStart = std::chrono::steady_clock::now();
}

void advanceCaptureClock() {
  shell::setVirtualTimeMs(captureSettings.frameMilliseconds(captureSettings.frameIndex));
  advanceCaptureAudio();
}

bool captureFrame() {
  bool last = false;
  // Frames before --from are still drawn and advance frameIndex, but nothing is read back, counted
  // or reported for them.
  if (captureSettings.frameIndex >= captureSettings.firstWrittenFrame()) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    // A dry run's frames are rendered and presented, neither read back nor written.
    if (!dryRun && !gfx::readBackBuffer(device, rgba, width, height)) {
      failCapture("cannot read back the presented frame");
    }
    if (dryRun) {
      // nothing to write
    } else if (toVideo) {
      if (!video.write(width, height, rgba.data())) failCapture(video.problem());
    } else if (!writer.write(framesWritten, width, height, rgba.data())) {
      const std::string failed = writer.failedPath();
      failCapture("cannot write " + (failed.empty() ? writer.framePath(framesWritten) : failed));
    }
    ++framesWritten;
    // With frameCount 0 this is never true, so the caller has to stop the loop some other way.
    last = captureSettings.frameCount > 0 && framesWritten >= captureSettings.frameCount;
    reportProgress(last);
  }
  // Advanced after the write, so advanceCaptureClock on the next frame sets the clock to the
  // following period.
  ++captureSettings.frameIndex;
  return last;
}

void endCapture() {
  // Waits for every queued PNG before the audio is finished; a failure reported by a worker is
  // caught here.
  if (!toVideo && !dryRun && !writer.finish()) failCapture("cannot write " + writer.failedPath());
  finishCaptureAudio();
  if (toVideo && !video.finish()) failCapture(video.problem());
  if (isatty(STDERR_FILENO)) std::fputc('\n', stderr);
  std::fprintf(stderr, "capture: %lld frames written to %s\n", static_cast<long long>(framesWritten),
               dryRun ? "nowhere (dry run)" : toVideo ? videoPath.c_str() : captureSettings.folder.c_str());
  std::fflush(stderr);
}
