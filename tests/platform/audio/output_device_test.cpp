// The music library on SDL's dummy audio driver: the device consumes audio at real-time pace
// and discards it, so music, hits and spectrum advance as they would on a sound card.  The
// test waits (with a generous limit) for them to arrive instead of timing them.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "music_fixtures.h"
#include "platform/audio/bass.h"

namespace {

std::atomic<int> hits{0};

void countHit(HSYNC, DWORD, DWORD, DWORD) { ++hits; }

template <class Condition>
bool waitFor(Condition condition) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < limit) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(OutputDevice, MusicAdvancesWithoutASoundCard) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // a driver that does not exist exercises the device-less pace
  ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));

  const std::vector<uint8_t> sine = music_fixtures::makeSine({SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 1378.125, 0.5, 30.0});
  const HSTREAM stream = BASS_StreamCreateFile(TRUE, sine.data(), 0, static_cast<DWORD>(sine.size()), 0);
  ASSERT_TRUE(BASS_ChannelPreBuf(stream));
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  std::vector<float> bins(1024);
  EXPECT_TRUE(waitFor([&] {
    BASS_ChannelGetData(stream, bins.data(), BASS_DATA_FFT2048);
    return bins[64] > 0.2f;
  }));
  BASS_Stop();
  BASS_StreamFree(stream);

  std::vector<music_fixtures::ModCell> notes;
  for (int row = 0; row < 64; row += 2) notes.push_back({row, 0, 1, 428});
  const std::vector<uint8_t> mod = music_fixtures::makeMod({64}, notes);
  const HMUSIC music = BASS_MusicLoad(TRUE, mod.data(), 0, static_cast<DWORD>(mod.size()), BASS_MUSIC_RAMP, 0);
  ASSERT_NE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, 1 | 0xFFFF0000u, countHit, 0), 0u);
  ASSERT_TRUE(BASS_ChannelPlay(music, FALSE));
  EXPECT_TRUE(waitFor([] { return hits >= 3; }));
  BASS_Free();
}

}  // namespace
