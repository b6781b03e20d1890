// Mixer cost per second of music (a 4-channel and a 32-channel module, an Ogg Vorbis
// stream), and the cost of one spectrum refresh as scripts trigger it.  The music is made
// here: modules with a note on every row of every channel, a sine encoded by libsndfile.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <libopenmpt/libopenmpt.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include "audio/music_natives.h"
#include "audio/music_state.h"
#include "platform/audio/bass.h"
#include "platform/audio/offline_output.h"
#include "platform/shell/clock.h"

namespace {

// A FastTracker 2 module: `channels` channels, one pattern of 64 rows, a note on every cell,
// one looped 8-bit sample.  Layout of the XM header and pattern packing as the format defines.
std::vector<uint8_t> makeXm(int channels) {
  std::vector<uint8_t> xm;
  auto put = [&](const void* p, size_t n) { xm.insert(xm.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); };
  auto u8 = [&](uint8_t v) { xm.push_back(v); };
  auto u16 = [&](uint16_t v) { u8(v & 0xFF); u8(v >> 8); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
  put("Extended Module: ", 17);
  put("quill bench         ", 20);
  u8(0x1A);
  put("quill               ", 20);
  u16(0x0104);
  u32(276);       // header size from here
  u16(1);         // song length
  u16(0);         // restart
  u16(static_cast<uint16_t>(channels));
  u16(1);         // patterns
  u16(1);         // instruments
  u16(1);         // linear frequencies
  u16(6);         // speed
  u16(125);       // tempo
  std::vector<uint8_t> orders(256, 0);
  put(orders.data(), orders.size());
  // Pattern: every cell a full note (note, instrument, no volume, no effect).
  std::vector<uint8_t> cells;
  for (int row = 0; row < 64; ++row) {
    for (int c = 0; c < channels; ++c) {
      cells.insert(cells.end(), {static_cast<uint8_t>(49 + (row + c) % 24), 1, 0, 0, 0});
    }
  }
  u32(9);
  u8(0);
  u16(64);
  u16(static_cast<uint16_t>(cells.size()));
  put(cells.data(), cells.size());
  // Instrument with one sample.
  u32(263);
  put("square                ", 22);
  u8(0);
  u16(1);
  u32(40);  // sample header size
  // Key map, envelopes, vibrato, fadeout: all zero (no envelopes).
  std::vector<uint8_t> instrument(263 - 33, 0);
  put(instrument.data(), instrument.size());
  const uint32_t sampleLength = 64;
  u32(sampleLength);
  u32(0);
  u32(sampleLength);
  u8(48);   // volume
  u8(0);    // finetune
  u8(1);    // forward loop, 8-bit
  u8(128);  // panning
  u8(0);    // relative note
  u8(0);
  put("square                ", 22);
  int8_t previous = 0;
  for (uint32_t i = 0; i < sampleLength; ++i) {
    const int8_t value = i < sampleLength / 2 ? 80 : -80;
    u8(static_cast<uint8_t>(value - previous));  // delta coded
    previous = value;
  }
  return xm;
}

std::vector<uint8_t> makeOgg() {
  char path[] = "/tmp/quill-bench-XXXXXX";
  const int descriptor = mkstemp(path);
  close(descriptor);
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* file = sf_open(path, SFM_WRITE, &info);
  std::vector<float> frames(2 * 44100 * 10);
  for (size_t i = 0; i < frames.size() / 2; ++i) {
    frames[2 * i] = frames[2 * i + 1] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440.0 * i / 44100));
  }
  sf_writef_float(file, frames.data(), static_cast<sf_count_t>(frames.size() / 2));
  sf_close(file);
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path);
  return bytes;
}

void initialiseOnce() {
  static const bool ready = [] {
    audio_platform::useOfflineOutput();
    return BASS_Init(1, 44100, 0, nullptr, nullptr) != 0;
  }();
  (void)ready;
}

// One iteration mixes one second of music in 1,024-frame device buffers, from the start.
void mixOneSecond(benchmark::State& state, const std::vector<uint8_t>& bytes, bool stream) {
  initialiseOnce();
  const DWORD size = static_cast<DWORD>(bytes.size());
  const DWORD channel = stream ? BASS_StreamCreateFile(TRUE, bytes.data(), 0, size, 0)
                               : BASS_MusicLoad(TRUE, bytes.data(), 0, size, BASS_MUSIC_RAMP, 0);
  if (!channel) {
    state.SkipWithError("the music did not load");
    return;
  }
  BASS_ChannelPlay(channel, FALSE);
  std::vector<float> buffer(2 * 1024);
  for (auto _ : state) {
    BASS_ChannelSetPosition(channel, 0);
    for (int i = 0; i < 44100 / 1024 + 1; ++i) audio_platform::renderOffline(buffer.data(), 1024);
    benchmark::DoNotOptimize(buffer.data());
  }
  if (stream) {
    BASS_StreamFree(channel);
  } else {
    BASS_MusicFree(channel);
  }
}

// Our mixing of the 32-channel module against libopenmpt's own render of the same second, in
// 1,024-frame blocks, alternated in one run: the ratio is the price of our mixer around it.
void BM_Mix32ChannelModuleAgainstLibopenmpt(benchmark::State& state) {
  initialiseOnce();
  const std::vector<uint8_t> bytes = makeXm(32);
  const DWORD channel = BASS_MusicLoad(TRUE, bytes.data(), 0, static_cast<DWORD>(bytes.size()),
                                       BASS_MUSIC_RAMP, 0);
  openmpt::module alone(bytes);
  // The same render as ours: linear interpolation (BASS's default, not libopenmpt's), ramping.
  alone.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 2);
  alone.set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH, -1);
  if (!channel) {
    state.SkipWithError("the music did not load");
    return;
  }
  BASS_ChannelPlay(channel, FALSE);
  std::vector<float> buffer(2 * 1024);
  double oursSeconds = 0.0, aloneSeconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    BASS_ChannelSetPosition(channel, 0);
    for (int i = 0; i < 44100 / 1024 + 1; ++i) audio_platform::renderOffline(buffer.data(), 1024);
    const auto middle = std::chrono::steady_clock::now();
    alone.set_position_seconds(0.0);
    for (int i = 0; i < 44100 / 1024 + 1; ++i) alone.read_interleaved_stereo(44100, 1024, buffer.data());
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(buffer.data());
    oursSeconds += std::chrono::duration<double>(middle - start).count();
    aloneSeconds += std::chrono::duration<double>(end - middle).count();
  }
  BASS_MusicFree(channel);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = oursSeconds / iterations * 1e3;
  state.counters["libopenmpt_ms"] = aloneSeconds / iterations * 1e3;
  state.counters["ours_over_libopenmpt"] = oursSeconds / aloneSeconds;
}

void BM_Mix4ChannelModule(benchmark::State& state) { mixOneSecond(state, makeXm(4), false); }
void BM_Mix32ChannelModule(benchmark::State& state) { mixOneSecond(state, makeXm(32), false); }
void BM_MixOggStream(benchmark::State& state) {
  static const std::vector<uint8_t> ogg = makeOgg();
  mixOneSecond(state, ogg, true);
}

// A script's musicGetSpectrumInfo that refreshes: FFT of the last 2,048 frames heard,
// averaging into the spectrum, one band sum.
void BM_SpectrumRefresh(benchmark::State& state) {
  initialiseOnce();
  shell::setVirtualClock(true);
  static const std::vector<uint8_t> ogg = makeOgg();
  const HSTREAM stream = BASS_StreamCreateFile(TRUE, ogg.data(), 0, static_cast<DWORD>(ogg.size()), 0);
  BASS_ChannelPlay(stream, FALSE);
  std::vector<float> buffer(2 * 4096);
  audio_platform::renderOffline(buffer.data(), 4096);
  musicState.musicChannel = stream;
  uint32_t now = 1000;
  for (auto _ : state) {
    now += 51;
    shell::setVirtualTimeMs(now);
    benchmark::DoNotOptimize(musicGetSpectrumInfo(2, 16));
  }
  musicState.musicChannel = 0;
  BASS_StreamFree(stream);
}

}  // namespace

BENCHMARK(BM_Mix4ChannelModule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix32ChannelModule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix32ChannelModuleAgainstLibopenmpt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixOggStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpectrumRefresh)->Unit(benchmark::kMicrosecond);
