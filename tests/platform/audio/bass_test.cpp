// The music library stand-in driven offline: formats, hits, seeking, spectrum, errors and the
// one-shot sound.  Expected values come from the file formats (ProTracker timing, periods)
// and from the documented FFT model, not from our own output.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "music_fixtures.h"
#include "platform/audio/bass.h"
#include "platform/audio/offline_output.h"
#include "platform/audio/play_sound.h"

namespace {

using music_fixtures::kRowFrames;
using music_fixtures::ModCell;

// Drives the audio layer through its offline output. render() pulls the stereo mix in 64-frame
// chunks, and sync callbacks record each instrument hit along with the frame count reached at the
// end of the chunk in which they fired. The fixture selects offline output and initialises the
// library before each test; afterwards it frees the library and stops any one-shot sound. Inputs
// come from music_fixtures as sine files, modules and plain waves, and the tests cover formats,
// hit timing, seeking, pausing, spectrum, error codes and the sound call. Of the globals
// renderedFrames, chunkEnd and heard, which tie the callbacks to render(), only heard is cleared
// per test.
struct HeardHit {
  uint32_t user, note, volume;
  uint64_t heardBy;  // mix frames rendered when the callback ran
};

// This is never reset between tests, so timings are measured from the value startPlaying returns.
uint64_t renderedFrames = 0;
// It is set before each chunk is rendered, so a callback fired inside renderOffline records the
// count that chunk reaches.
uint64_t chunkEnd = 0;
std::vector<HeardHit> heard;

void recordHit(HSYNC, DWORD, DWORD data, DWORD user) {
  // The low 16 bits of data are the note and the high 16 the volume, so note 60 at volume 48
  // arrives as 48 << 16 | 60.
  heard.push_back({user, data & 0xFFFF, data >> 16, chunkEnd});
}

// Renders `frames` frames in 64-frame chunks; returns the stereo mix.
std::vector<float> render(size_t frames) {
  // The mix is interleaved: two floats per frame, left then right.
  std::vector<float> mix(2 * frames);
  for (size_t done = 0; done < frames; done += 64) {
    // The last chunk may be short; 100 frames render as 64 then 36.
    const size_t n = std::min<size_t>(64, frames - done);
    chunkEnd = renderedFrames + n;
    audio_platform::renderOffline(mix.data() + 2 * done, n);
    renderedFrames += n;
  }
  return mix;
}

class MusicLibrary : public testing::Test {
 protected:
  void SetUp() override {
    audio_platform::useOfflineOutput();
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    heard.clear();
  }
  void TearDown() override {
    BASS_Free();
    // A null sound stops any one-shot sound, so none carries into the next test.
    PlaySoundW(nullptr, nullptr, SND_ASYNC | SND_MEMORY, 0);
  }
  // Plays from the start; positions of later hits count from here.
  uint64_t startPlaying(DWORD channel) {
    EXPECT_TRUE(BASS_ChannelPlay(channel, FALSE));
    return renderedFrames;
  }
};

// These are the volumes of samples 1 and 2; a hit with no volume effect reports 48 for sample 1
// and 64 for sample 2.
const std::vector<int> kVolumes = {48, 64};

TEST_F(MusicLibrary, EveryAcceptedStreamFormatPlaysAtTheMixRate) {
  struct Case {
    const char* name;
    music_fixtures::SineFile sine;
    double tolerance;  // lossy codecs change the waveform a little
  };
  const Case cases[] = {
      {"wav 16-bit", {SF_FORMAT_WAV | SF_FORMAT_PCM_16}, 0.001},
      {"wav float", {SF_FORMAT_WAV | SF_FORMAT_FLOAT}, 0.001},
      {"aiff", {SF_FORMAT_AIFF | SF_FORMAT_PCM_16}, 0.001},
      {"flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16}, 0.001},
      {"ogg vorbis", {SF_FORMAT_OGG | SF_FORMAT_VORBIS}, 0.05},
      {"mp3", {SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}, 0.05},
      {"wav 22,050 Hz mono", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1}, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = music_fixtures::makeSine(c.sine);
    ASSERT_FALSE(bytes.empty());
    // TRUE reads the file from memory, starting at offset 0 and taking its whole length.
    const HSTREAM stream = BASS_StreamCreateFile(TRUE, bytes.data(), 0, static_cast<DWORD>(bytes.size()), 0);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    // This is 16-bit bytes per second at the file's own rate and channel count; for example 22,050
    // Hz mono gives 44,100.
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(stream, 1.0f), QWORD(c.sine.rate) * c.sine.channels * 2);
    startPlaying(stream);
    // Two seconds are rendered, so the end of the one-second sound falls inside.
    const std::vector<float> mix = render(2 * 44100);
    size_t lastSounding = 0;
    float peak = 0.0f;
    for (size_t i = 0; i < mix.size() / 2; ++i) {
      if (std::fabs(mix[2 * i]) > 0.01f) lastSounding = i;
      // The peak skips the first 4,096 frames and everything from 40,000 on, so the edges of each
      // encoding do not count.
      if (i > 4096 && i < 40000) peak = std::max(peak, std::fabs(mix[2 * i]));
      // Both channels must carry the same signal, mono files included.
      EXPECT_EQ(mix[2 * i], mix[2 * i + 1]);
    }
    EXPECT_NEAR(peak, 0.5, c.tolerance + 0.002);
    // One second at 44,100 Hz; MP3 adds its encoder delay.
    EXPECT_NEAR(static_cast<double>(lastSounding), 44100.0, 2500.0);
    EXPECT_TRUE(BASS_StreamFree(stream));
  }
}

TEST_F(MusicLibrary, ModulesAreNotStreamsAndOtherBytesAreNeither) {
  const std::vector<uint8_t> mod = music_fixtures::makeMod(kVolumes, {{0, 0, 1, 428}});
  // Module bytes are refused as a stream, with a file-format error.
  EXPECT_EQ(BASS_StreamCreateFile(TRUE, mod.data(), 0, static_cast<DWORD>(mod.size()), 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
  const HMUSIC music = BASS_MusicLoad(TRUE, mod.data(), 0, static_cast<DWORD>(mod.size()), BASS_MUSIC_RAMP, 0);
  EXPECT_NE(music, 0u);
  // 44,100 frames × 2 channels × 2 bytes: a module converts at the mix rate, in stereo.
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(music, 1.0f), 176400u);
  EXPECT_FALSE(BASS_StreamFree(music));  // a module is freed as a module
  EXPECT_TRUE(BASS_MusicFree(music));

  const std::string text = "this is not music, just a few words of text that happen to be here";
  EXPECT_EQ(BASS_StreamCreateFile(TRUE, text.data(), 0, static_cast<DWORD>(text.size()), 0), 0u);
  EXPECT_EQ(BASS_MusicLoad(TRUE, text.data(), 0, static_cast<DWORD>(text.size()), BASS_MUSIC_RAMP, 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
  // A zero length fails too.
  EXPECT_EQ(BASS_MusicLoad(TRUE, text.data(), 0, 0, BASS_MUSIC_RAMP, 0), 0u);

  // A damaged header claiming 134 MHz.
  std::vector<uint8_t> damaged = music_fixtures::makeWave(std::vector<int16_t>(100, 1));
  const uint8_t rate[] = {0x22, 0x56, 0xFE, 0x07};
  // Offset 24 of the 44-byte header is the sample-rate field of a standard WAV file.
  std::copy(rate, rate + 4, damaged.begin() + 24);
  EXPECT_EQ(BASS_StreamCreateFile(TRUE, damaged.data(), 0, static_cast<DWORD>(damaged.size()), 0), 0u);
}

TEST_F(MusicLibrary, InstrumentHitsCarryNoteAndVolumeWhenHeard) {
  const std::vector<uint8_t> mod = music_fixtures::makeMod(
      kVolumes, {
                    {0, 0, 1, 428},              // C-2, sample 1 at its own volume
                    {2, 1, 2, 214, 0xC, 0x20},   // C-3 with volume 32
                    {4, 0, 0, 339},              // E-2, the channel's sample and volume
                    {6, 2, 1, 856, 0x3, 0x00},   // a portamento target starts nothing
                    {8, 3, 2, 428, 0xE, 0xD3},   // note delayed by 3 ticks
                    {10, 1, 1, 0},               // a sample without a note
                });
  const HMUSIC music = BASS_MusicLoad(TRUE, mod.data(), 0, static_cast<DWORD>(mod.size()), BASS_MUSIC_RAMP, 0);
  ASSERT_NE(music, 0u);
  // 0xFFFF in the high word matches any note; the low word is the sample number.
  const DWORD anyNote = 0xFFFFu << 16;
  ASSERT_NE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, 1 | anyNote, recordHit, 1), 0u);
  ASSERT_NE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, 2 | anyNote, recordHit, 2), 0u);
  // This sync matches only sample 1 with note 64, so it fires once, at row 4, right after the
  // user-1 hit.
  ASSERT_NE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, 1 | (64u << 16), recordHit, 164), 0u);
  const uint64_t start = startPlaying(music);
  // Twelve rows cover every cell, including row 10.
  render(12 * kRowFrames);

  struct Expected {
    uint32_t user, note, volume;
    uint64_t frame;
  };
  // Rows 6 and 10 are absent because neither starts a note. Row 8 reports sample 2's own volume 64
  // and arrives three ticks of 882 frames late.
  const Expected expected[] = {
      {1, 60, 48, 0},
      {2, 72, 32, 2 * kRowFrames},
      {1, 64, 48, 4 * kRowFrames},
      {164, 64, 48, 4 * kRowFrames},
      {2, 60, 64, 8 * kRowFrames + 3 * 882},
  };
  ASSERT_EQ(heard.size(), std::size(expected));
  for (size_t i = 0; i < heard.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(heard[i].user, expected[i].user);
    EXPECT_EQ(heard[i].note, expected[i].note);
    EXPECT_EQ(heard[i].volume, expected[i].volume);
    // Rows are seen in 64-frame blocks, delivery in 64-frame chunks.
    const int64_t late = static_cast<int64_t>(heard[i].heardBy - start) - static_cast<int64_t>(expected[i].frame);
    // Lateness must fall in (-64, 64].
    EXPECT_GT(late, -64);
    EXPECT_LE(late, 64);
  }
}

TEST_F(MusicLibrary, StreamSeeksLandOnTheExactFrame) {
  std::vector<int16_t> ramp(44100);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i % 30000);
  const std::vector<uint8_t> wave = music_fixtures::makeWave(ramp);
  const HSTREAM stream = BASS_StreamCreateFile(TRUE, wave.data(), 0, static_cast<DWORD>(wave.size()), 0);
  ASSERT_NE(stream, 0u);
  // 0.25 s × 44,100 is 11,025 frames.
  const QWORD position = BASS_ChannelSeconds2Bytes(stream, 0.25f);
  EXPECT_EQ(position, 11025u * 2);  // one 16-bit channel
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, position));
  startPlaying(stream);
  const std::vector<float> mix = render(2);
  // Frame 11,025 holds ramp value 11,025 scaled by 1/32768; mix[2] is the next frame's left
  // sample.
  EXPECT_FLOAT_EQ(mix[0], 11025.0f / 32768.0f);
  EXPECT_FLOAT_EQ(mix[2], 11026.0f / 32768.0f);

  // Two seconds is past the end of the one-second file.
  EXPECT_FALSE(BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, 2.0f)));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
}

// The authoring mode holds the music while paused and reads where it is after a seek.
TEST_F(MusicLibrary, APausedChannelHoldsItsPositionAndPlaysOnFromThere) {
  std::vector<int16_t> ramp(44100);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i % 30000);
  const std::vector<uint8_t> wave = music_fixtures::makeWave(ramp);
  const HSTREAM stream = BASS_StreamCreateFile(TRUE, wave.data(), 0, static_cast<DWORD>(wave.size()), 0);
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, 0.25f)));
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), 11025u * 2);
  startPlaying(stream);
  render(100);
  // 100 frames later the position is 200 bytes further on.
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), (11025u + 100) * 2);
  ASSERT_TRUE(BASS_ChannelPause(stream));
  // A paused channel adds silence to the mix.
  EXPECT_EQ(render(64)[0], 0.0f);
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), (11025u + 100) * 2);
  startPlaying(stream);
  // Play resumes at frame 11,025 + 100 = 11,125.
  EXPECT_FLOAT_EQ(render(1)[0], 11125.0f / 32768.0f);

  EXPECT_FALSE(BASS_ChannelPause(999999));
  // An unknown handle reads as all ones, with a handle error.
  EXPECT_EQ(BASS_ChannelGetPosition(999999, BASS_POS_BYTE), ~QWORD{0});
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(MusicLibrary, ModuleSeeksReachRowsAndFramesBetweenThem) {
  const std::vector<uint8_t> mod = music_fixtures::makeMod(kVolumes, {{0, 0, 1, 428}, {8, 1, 2, 214}});
  const HMUSIC music = BASS_MusicLoad(TRUE, mod.data(), 0, static_cast<DWORD>(mod.size()), BASS_MUSIC_RAMP, 0);
  ASSERT_NE(music, 0u);
  ASSERT_NE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, 1 | 0xFFFF0000u, recordHit, 1), 0u);
  ASSERT_NE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, 2 | 0xFFFF0000u, recordHit, 2), 0u);

  struct Case {
    double seconds;
    uint64_t framesToRow8;
  };
  // Row 8 starts 8 × 5,292 frames in; half a row before it, and on it.
  const Case cases[] = {{7.5 * kRowFrames / 44100.0, kRowFrames / 2}, {8.0 * kRowFrames / 44100.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    heard.clear();
    ASSERT_TRUE(BASS_ChannelSetPosition(music, BASS_ChannelSeconds2Bytes(music, static_cast<float>(c.seconds))));
    const uint64_t start = startPlaying(music);
    render(kRowFrames);
    // Only row 8's hit is heard, because seeking past row 0 skips its sample-1 hit.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].user, 2u);
    // 130 frames allows for about two 64-frame blocks.
    EXPECT_NEAR(static_cast<double>(heard[0].heardBy - start), static_cast<double>(c.framesToRow8), 130.0);
  }
  // 60 s is past the module's end.
  EXPECT_FALSE(BASS_ChannelSetPosition(music, BASS_ChannelSeconds2Bytes(music, 60.0f)));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
}

TEST_F(MusicLibrary, SpectrumOfASineOnABinCentre) {
  const std::vector<uint8_t> bytes = music_fixtures::makeSine({SF_FORMAT_WAV | SF_FORMAT_PCM_16});
  const HSTREAM stream = BASS_StreamCreateFile(TRUE, bytes.data(), 0, static_cast<DWORD>(bytes.size()), 0);
  ASSERT_NE(stream, 0u);
  // The bins are filled with -1, so a maximum of 0 shows that every bin was written.
  std::vector<float> bins(1024, -1.0f);
  // Nothing heard yet: silence.
  EXPECT_EQ(BASS_ChannelGetData(stream, bins.data(), BASS_DATA_FFT2048), 2048u * 2 * 2);
  EXPECT_EQ(*std::max_element(bins.begin(), bins.end()), 0.0f);

  startPlaying(stream);
  render(4096);
  BASS_ChannelGetData(stream, bins.data(), BASS_DATA_FFT2048);
  // Hann window, 2/N scale: amplitude 0.5 reads 0.25 on its bin and 0.125 on each neighbour.
  EXPECT_NEAR(bins[64], 0.25f, 0.002f);
  EXPECT_NEAR(bins[63], 0.125f, 0.002f);
  EXPECT_NEAR(bins[65], 0.125f, 0.002f);
  for (int k = 0; k < 1024; ++k) {
    // Away from the peak, leakage must stay below 0.002.
    if (k < 62 || k > 66) {
      EXPECT_LT(bins[k], 0.002f) << k;
    }
  }
  // With 0 as the flag, the call returns all ones and an illegal-parameter code.
  EXPECT_EQ(BASS_ChannelGetData(stream, bins.data(), 0), 0xFFFFFFFFu);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
}

TEST_F(MusicLibrary, CallsOnWhatDoesNotExistFail) {
  // SetUp has already initialised the library, so a second init fails.
  EXPECT_FALSE(BASS_Init(1, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
  const DWORD unknown = 999999;
  float bins[1024];
  struct Case {
    const char* name;
    bool failed;
  };
  // Each call runs while the array is built, in order, so the code read after the loop is the one
  // left by the last call, BASS_MusicFree.
  const Case cases[] = {
      {"prebuf", !BASS_ChannelPreBuf(unknown)},
      {"play", !BASS_ChannelPlay(unknown, FALSE)},
      {"set position", !BASS_ChannelSetPosition(unknown, 0)},
      {"get data", BASS_ChannelGetData(unknown, bins, BASS_DATA_FFT2048) == 0xFFFFFFFFu},
      {"set sync", BASS_ChannelSetSync(unknown, BASS_SYNC_MUSICINST, 1, recordHit, 0) == 0},
      {"music free", !BASS_MusicFree(unknown)},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.failed) << c.name;
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
  BASS_Free();
  const std::vector<uint8_t> mod = music_fixtures::makeMod(kVolumes, {});
  // After BASS_Free, loading fails with the not-initialised code.
  EXPECT_EQ(BASS_MusicLoad(TRUE, mod.data(), 0, static_cast<DWORD>(mod.size()), 0, 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
  // The library is initialised again so that TearDown's BASS_Free has something to free.
  ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
}

TEST_F(MusicLibrary, PreBufferedMusicStartsAtItsFirstFrame) {
  std::vector<int16_t> ramp(8192);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i);
  const std::vector<uint8_t> wave = music_fixtures::makeWave(ramp);
  const HSTREAM stream = BASS_StreamCreateFile(TRUE, wave.data(), 0, static_cast<DWORD>(wave.size()), 0);
  ASSERT_TRUE(BASS_ChannelPreBuf(stream));
  render(100);  // not playing yet: nothing is taken from the pre-buffer
  startPlaying(stream);
  const std::vector<float> mix = render(6000);  // past the pre-buffer, into fresh frames
  // Frames 4,095 and 4,096 sit on either side of the edge of the pre-buffered block, so the join
  // with freshly decoded frames is checked.
  for (size_t i : {size_t{0}, size_t{4095}, size_t{4096}, size_t{5999}}) {
    // Frame i holds ramp value i scaled by 1/32768; frame 0 shows the 100 frames rendered before
    // play took nothing.
    EXPECT_FLOAT_EQ(mix[2 * i], static_cast<float>(i) / 32768.0f) << i;
  }
}

TEST_F(MusicLibrary, ANewSoundReplacesThePlayingOne) {
  const std::vector<uint8_t> first = music_fixtures::makeWave(std::vector<int16_t>(44100, 1000));
  const std::vector<uint8_t> second = music_fixtures::makeWave(std::vector<int16_t>(44100, -2000));
  ASSERT_TRUE(PlaySoundW(first.data(), nullptr, SND_ASYNC | SND_MEMORY, first.size()));
  EXPECT_FLOAT_EQ(render(10)[0], 1000.0f / 32768.0f);
  ASSERT_TRUE(PlaySoundW(second.data(), nullptr, SND_ASYNC | SND_MEMORY, second.size()));
  std::vector<float> mix = render(10);
  EXPECT_FLOAT_EQ(mix[0], -2000.0f / 32768.0f);
  // Both channels of the mix carry the mono sound.
  EXPECT_FLOAT_EQ(mix[1], -2000.0f / 32768.0f);
  // The music library's shutdown leaves the sound alone.
  BASS_Free();
  EXPECT_FLOAT_EQ(render(10)[0], -2000.0f / 32768.0f);
  ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
  PlaySoundW(nullptr, nullptr, SND_ASYNC | SND_MEMORY, 0);
  // A null sound stops the current one.
  EXPECT_EQ(render(10)[0], 0.0f);
}

TEST_F(MusicLibrary, SoundsThatAreNotWholeWaveFilesPlaySafelyOrNotAtAll) {
  const std::vector<uint8_t> flac = music_fixtures::makeSine({SF_FORMAT_FLAC | SF_FORMAT_PCM_16});
  // The sound call refuses a FLAC file.
  EXPECT_FALSE(PlaySoundW(flac.data(), nullptr, SND_ASYNC | SND_MEMORY, flac.size()));
  // The header claims a second of sound; only 100 samples are there.
  std::vector<uint8_t> cut = music_fixtures::makeWave(std::vector<int16_t>(44100, 3000));
  // The 44-byte header plus 200 bytes leaves 100 16-bit samples.
  cut.resize(44 + 200);
  // Refusal and playback both pass; if the sound plays, frame 999, past the 100 samples that
  // exist, must be silent.
  if (PlaySoundW(cut.data(), nullptr, SND_ASYNC | SND_MEMORY, cut.size())) {
    const std::vector<float> mix = render(1000);
    EXPECT_EQ(mix[2 * 999], 0.0f);
  }
  const std::vector<uint8_t> wave = music_fixtures::makeWave(std::vector<int16_t>(100, 3000));
  EXPECT_FALSE(PlaySoundW(wave.data(), nullptr, SND_ASYNC, wave.size()));  // file names are not offered
}

}  // namespace
