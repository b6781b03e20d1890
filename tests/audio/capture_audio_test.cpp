// The music of a capture run, driven the way the frame loop drives it: the virtual clock
// moves to each frame's time, the audio follows, the scripts (here: the test) query hits.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <filesystem>
#include <tuple>
#include <vector>

#include "../platform/audio/music_fixtures.h"
#include "core/capture_settings.h"
#include "core/process_state.h"
#include "audio/capture_audio.h"
#include "audio/music_natives.h"
#include "platform/shell/clock.h"
#include "store/rw_database_filesystem.h"

namespace {

constexpr int64_t kFrames = 60;

struct Capture {
  std::vector<std::tuple<int64_t, int, float, float, float>> hits;  // frame, instrument, elapsed, note, volume
  std::vector<float> wav;
  sf_count_t wavFrames = 0;
};

Capture captureRun(const std::filesystem::path& folder) {
  captureSettings = CaptureSettings{};
  captureSettings.active = true;
  captureSettings.folder = folder.string();
  captureSettings.fpsNumerator = 30;
  captureSettings.fromSeconds = 0.5;
  beginCaptureAudio();
  Capture capture;
  for (int64_t k = 0; k < kFrames; ++k) {
    captureSettings.frameIndex = k;
    shell::setVirtualTimeMs(captureSettings.frameMilliseconds(k));
    advanceCaptureAudio();
    if (k == 0) {
      startMusic("song.mod");
      musicSyncChannel(1);
      musicSyncChannel(2);
    }
    // A hit is new on the first frame whose query sees it less than a frame period ago.
    for (int instrument : {1, 2}) {
      float elapsed = -1, note = -1, volume = -1;  // poisoned: a query that answers writes all
      if (musicChannelGetinfo(instrument, elapsed, note, volume) && elapsed < 1.0f / 30) {
        capture.hits.emplace_back(k, instrument, elapsed, note, volume);
      }
    }
  }
  captureSettings.frameIndex = kFrames;
  finishCaptureAudio();
  stopMusic();

  SF_INFO info{};
  SNDFILE* file = sf_open((folder / "audio.wav").c_str(), SFM_READ, &info);
  if (!file) return capture;
  capture.wavFrames = info.frames;
  capture.wav.resize(static_cast<size_t>(info.frames * info.channels));
  sf_readf_float(file, capture.wav.data(), info.frames);
  sf_close(file);
  return capture;
}

TEST(CaptureAudio, TheSameHitsOnTheSameFramesAndTheWrittenFramesMix) {
  shell::setVirtualClock(true);
  const auto folder = std::filesystem::temp_directory_path() / ("quill-capture-music-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  // Notes on rows 0, 4 and 8: 0, 0.48 and 0.96 s, frames 0, 14.4 and 28.8 at 30 fps.
  music_fixtures::writeFile("song.mod", music_fixtures::makeMod({48, 64}, {{0, 0, 1, 428}, {4, 1, 2, 214}, {8, 2, 1, 339}}));
  static RwDatabaseFilesystem store;
  activeStore = &store;

  const Capture first = captureRun(folder);
  const Capture second = captureRun(folder);

  // Frames 15 ... 59 are written (--from 0.5 s), 1,470 samples each.
  EXPECT_EQ(first.wavFrames, (kFrames - 15) * 1470);
  EXPECT_EQ(first.wav, second.wav);
  EXPECT_NE(*std::max_element(first.wav.begin(), first.wav.end()), 0.0f);
  // Each hit is seen on the first frame after it is heard, its elapsed time measured from the
  // note's start (row r at r × 0.12 s) to the frame's time (frame k at round(k × 1000 / 30) ms),
  // within the 1.5 ms the docs promise and the clock's millisecond.
  const std::vector<std::tuple<int64_t, int, float, float, float>> expected = {
      {1, 1, 0.033f - 0.0f, 60.0f, 48.0f},
      {15, 2, 0.500f - 0.48f, 72.0f, 64.0f},
      {29, 1, 0.967f - 0.96f, 64.0f, 48.0f}};
  ASSERT_EQ(first.hits.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& [frame, instrument, elapsed, note, volume] = first.hits[i];
    const auto& [expectedFrame, expectedInstrument, expectedElapsed, expectedNote, expectedVolume] =
        expected[i];
    EXPECT_EQ(frame, expectedFrame) << i;
    EXPECT_EQ(instrument, expectedInstrument) << i;
    EXPECT_NEAR(elapsed, expectedElapsed, 0.0015 + 0.0005) << i;
    EXPECT_EQ(note, expectedNote) << i;
    EXPECT_EQ(volume, expectedVolume) << i;
  }
  EXPECT_EQ(second.hits, first.hits);
  std::filesystem::remove_all(folder);
}

}  // namespace
