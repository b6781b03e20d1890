// The script functions of music and sound on real files in a folder store, with the music
// mixed offline and the millisecond clock virtual, so hit times and spectrum refreshes are
// chosen by the test.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numeric>
#include <vector>

#include "../platform/audio/music_fixtures.h"
#include "core/process_state.h"
#include "audio/music_natives.h"
#include "audio/music_state.h"
#include "platform/audio/offline_output.h"
#include "platform/audio/play_sound.h"
#include "platform/shell/clock.h"
#include "store/rw_database_filesystem.h"
#include "core/timeline_values.h"

namespace {

using music_fixtures::kRowFrames;

// Mixes `frames` stereo frames, two interleaved floats each, through the offline output and
// discards them; the tests use it to move playback forward so that sync hits are recorded and the
// spectrum input fills.
void renderFrames(size_t frames) {
  std::vector<float> mix(2 * frames);
  audio_platform::renderOffline(mix.data(), frames);
}

class MusicFunctions : public testing::Test {
 protected:
  // Runs once per suite. The offline output and the virtual clock are chosen before any music
  // starts, and the working directory moves into a per-process folder so the store finds the bare
  // names the tests pass. That folder holds a two-row module, a 16-bit WAV sine, a text file that
  // is not audio, and a beep of constant samples.
  static void SetUpTestSuite() {
    audio_platform::useOfflineOutput();
    shell::setVirtualClock(true);
    folder = std::filesystem::temp_directory_path() / ("quill-music-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    music_fixtures::writeFile("song.mod", music_fixtures::makeMod({48, 64}, {
                                                                               {0, 0, 1, 428},
                                                                               {4, 1, 2, 214, 0xC, 0x20},
                                                                           }));
    music_fixtures::writeFile("sine.wav", music_fixtures::makeSine({SF_FORMAT_WAV | SF_FORMAT_PCM_16}));
    music_fixtures::writeFile("notes.txt", std::vector<uint8_t>(100, 'x'));
    music_fixtures::writeFile("beep.wav", music_fixtures::makeWave(std::vector<int16_t>(4410, 1000)));
    // The store is static so it outlives every test, and `activeStore` keeps pointing at it for
    // the rest of the process.
    static RwDatabaseFilesystem store;
    activeStore = &store;
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(folder); }
  // Each test starts at virtual 1000 ms, so hit times and refresh intervals below are measured
  // from a known clock.
  void SetUp() override { shell::setVirtualTimeMs(1000); }
  // Stopping after every test empties the sync slots and the channel, so one test's music does not
  // reach the next.
  void TearDown() override { stopMusic(); }

  static std::filesystem::path folder;
};
std::filesystem::path MusicFunctions::folder;

TEST_F(MusicFunctions, StartingHandsTheClockOverWithoutMovingDemoTime) {
  for (int start = 0; start < 2; ++start) {
    sceneTime = 12.5f;
    clockRestartRequested = false;
    startMusic("song.mod");
    EXPECT_NE(musicState.musicChannel, 0u);
    EXPECT_FALSE(musicState.musicIsStream);
    // Starting music asks for a clock restart but leaves the demo's `sceneTime` where it was.
    EXPECT_TRUE(clockRestartRequested);
    EXPECT_EQ(sceneTime, 12.5f);
    // Each start plays from the beginning: the first row's note is heard again.
    musicSyncChannel(1);
    // One row's worth of frames plays row 0, where instrument 1 sounds note 60.
    renderFrames(kRowFrames);
    float elapsed = -1, note = -1, volume = -1;
    EXPECT_EQ(musicChannelGetinfo(1, elapsed, note, volume), 1) << start;
    EXPECT_EQ(note, 60.0f);
  }
  // A WAV plays as a stream, and starting it drops the sync slots registered for the module.
  startMusic("sine.wav");
  EXPECT_TRUE(musicState.musicIsStream);
  EXPECT_EQ(musicState.syncCount, 0);
}

TEST_F(MusicFunctions, HitsReportElapsedTimeNoteAndVolume) {
  startMusic("song.mod");
  musicSyncChannel(2);
  // Registering instrument 2 a second time adds no slot, so instruments 2 and 1 give a count of 2.
  musicSyncChannel(2);
  musicSyncChannel(1);
  EXPECT_EQ(musicState.syncCount, 2);

  float elapsed = -7, note = -7, volume = -7;
  // Nothing has been rendered yet, so there is no hit; a failed lookup returns 0 and leaves all
  // three outputs untouched.
  EXPECT_EQ(musicChannelGetinfo(2, elapsed, note, volume), 0);
  EXPECT_EQ(musicChannelGetinfo(3, elapsed, note, volume), 0);  // never registered
  EXPECT_EQ(elapsed, -7.0f);
  EXPECT_EQ(note, -7.0f);
  EXPECT_EQ(volume, -7.0f);

  // Hits are stamped with the virtual time at render, 2000 ms, so reading at 2250 ms gives an
  // elapsed time of 0.25 s.
  shell::setVirtualTimeMs(2000);
  renderFrames(5 * kRowFrames);  // rows 0 ... 4
  shell::setVirtualTimeMs(2250);
  ASSERT_EQ(musicChannelGetinfo(2, elapsed, note, volume), 1);
  EXPECT_FLOAT_EQ(elapsed, 0.25f);
  EXPECT_EQ(note, 72.0f);
  EXPECT_EQ(volume, 32.0f);
  ASSERT_EQ(musicChannelGetinfo(1, elapsed, note, volume), 1);
  EXPECT_EQ(note, 60.0f);
  EXPECT_EQ(volume, 48.0f);

  // After a stop the slots and channel are cleared, lookups fail, and new registrations are
  // refused.
  stopMusic();
  EXPECT_EQ(musicState.syncCount, 0);
  EXPECT_EQ(musicState.musicChannel, 0u);
  EXPECT_EQ(musicChannelGetinfo(2, elapsed, note, volume), 0);
  musicSyncChannel(2);  // no music: nothing to register with
  EXPECT_EQ(musicState.syncCount, 0);
}

TEST_F(MusicFunctions, SyncSlotsStopAtOneHundredAndTwentyEight) {
  startMusic("song.mod");
  for (int instrument = 1; instrument <= 130; ++instrument) musicSyncChannel(instrument);
  // Registration stops once all `kSyncSlotCount` slots are full, so instruments 129 and 130 are
  // dropped and the last slot holds 128.
  EXPECT_EQ(musicState.syncCount, kSyncSlotCount);
  EXPECT_EQ(musicState.syncSlots[127].instrument, 128);
}

TEST_F(MusicFunctions, SpectrumRefreshesEveryFiftyMillisecondsAveragingWithThePrevious) {
  startMusic("sine.wav");
  // A last refresh at 0 ms is more than 50 ms before the clock's 1000, so the next read refreshes.
  musicState.lastFftTime = 0;
  renderFrames(4096);
  // The sine reads 0.25 in bin 64 and 0.125 in bins 63 and 65; band 1 of 32 sums bins
  // 33 ... 64, band 2 bins 65 ... 96.  The first refresh halves them.
  const float first = musicGetSpectrumInfo(1, 32);
  EXPECT_NEAR(first, 0.5f * (0.125f + 0.25f), 0.003f);
  // A refresh stores the mean of the new raw bins and the previous spectrum; the spectrum starts
  // at zero here, which is why the first values are half.
  EXPECT_NEAR(musicState.spectrum[64], 0.5f * musicState.fftRaw[64], 1e-6f);
  for (int band = 0; band < 32; ++band) {
    const float expected = band == 1 ? first : band == 2 ? 0.5f * 0.125f : 0.0f;
    EXPECT_NEAR(musicGetSpectrumInfo(band, 32), expected, 0.003f) << band;
  }
  // Exactly 50 ms since the last refresh does not count as over 50, so the read is unchanged bit
  // for bit.
  shell::setVirtualTimeMs(1050);  // 50 ms later: not more than 50, no refresh
  renderFrames(4096);
  EXPECT_EQ(musicGetSpectrumInfo(1, 32), first);
  shell::setVirtualTimeMs(1051);
  // At 51 ms the spectrum refreshes again from the same raw bins: (0.5 r + r) / 2 = 0.75 r, which
  // is 1.5 times `first`.
  EXPECT_NEAR(musicGetSpectrumInfo(1, 32), 1.5f * first, 0.01f * first);
}

TEST_F(MusicFunctions, BandsSumTheBinsOneAboveTheirRange) {
  // Bin i holds i, so a band's value is the sum of its bin indices.
  std::iota(std::begin(musicState.spectrum), std::end(musicState.spectrum), 0.0f);
  // With the last refresh at the current time, no refresh overwrites the bins set above.
  musicState.lastFftTime = timeGetTime();  // no refresh in this test
  const auto sum = [](int first, int last) { return (first + last) * (last - first + 1) / 2.0f; };
  struct Case {
    int band, bands;
    float expected;
  };
  // Band b of n sums bins 1024·b/n + 1 through 1024·(b+1)/n, capped at 1023; band 1 of 4 gives 257
  // to 512. A band outside 0 to n−1, or a count of zero or below, gives 0.
  const Case cases[] = {
      {0, 4, sum(1, 256)},
      {1, 4, sum(257, 512)},
      {3, 4, sum(769, 1023)},  // the top band stops at the last bin
      {0, 1, sum(1, 1023)},
      {5, 10, sum(513, 614)},   // 1024 × 5 / 10 = 512, 1024 × 6 / 10 = 614.4
      {4, 4, 0.0f},
      {-1, 4, 0.0f},
      {0, 0, 0.0f},
      {0, -3, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(musicGetSpectrumInfo(c.band, c.bands), c.expected) << c.band << " of " << c.bands;
  }
}

// With no music, a seek prints nothing. With music, a 1 s seek succeeds silently and a 600 s seek
// prints its error code.
TEST_F(MusicFunctions, SeekingPrintsOnlyItsFailures) {
  testing::internal::CaptureStdout();
  seekMusic(1.0f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  startMusic("song.mod");
  testing::internal::CaptureStdout();
  seekMusic(1.0f);
  seekMusic(600.0f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " error 7\n");
}

TEST_F(MusicFunctions, SoundsPlayFromTheStoreAndMissingOnesAreIgnored) {
  playSound("absent.wav");
  playSound("beep.wav");
  // Twenty floats hold ten stereo frames; the first sample is the beep's 1000 scaled by 1/32768.
  std::vector<float> mix(20);
  audio_platform::renderOffline(mix.data(), 10);
  EXPECT_FLOAT_EQ(mix[0], 1000.0f / 32768.0f);

  // The store keeps a sound's bytes for the whole process; once the sound is stopped they are
  // freed here, so that the leak checker reports only real leaks.
  PlaySoundW(nullptr, nullptr, SND_ASYNC | SND_MEMORY, 0);
  // The handler and the missing-name string are required by `load`'s signature; only the returned
  // handle is used.
  RwDataHandler_SoundWav handler;
  RwRawHandle bytes;
  std::string missing;
  activeStore->load("beep.wav", handler, bytes, 0, missing);
  delete[] bytes.get();
}

using MusicFunctionsDeathTest = MusicFunctions;

TEST_F(MusicFunctionsDeathTest, MusicThatCannotBeLoadedEndsThePlayer) {
  // With the threadsafe style, each statement runs in a freshly started child process. A missing
  // file and a file that is not music both exit with 255 and name the file in the message.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(startMusic("absent.mod"), testing::ExitedWithCode(255),
              "Quill: Error loading music \\(absent.mod\\) - Abort");
  EXPECT_EXIT(startMusic("notes.txt"), testing::ExitedWithCode(255),
              "Quill: Error loading music \\(notes.txt\\) - Abort");
}

}  // namespace
