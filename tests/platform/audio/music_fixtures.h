// Music made by the tests themselves: a 4-channel ProTracker module with chosen notes at
// chosen rows, and sine-wave sound files in any container libsndfile writes.
//
// The module plays at the ProTracker defaults, 125 BPM and speed 6: one row lasts 6 ticks of
// 882 frames at 44,100 Hz, 5,292 frames.  Periods: C-1 856, C-2 428, E-2 339, C-3 214.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace music_fixtures {

constexpr uint32_t kRowFrames = 5292;

struct ModCell {
  int row;
  int channel;  // 0 ... 3
  int sample;   // 0 = none, 1 ... 31
  int period;   // 0 = no note
  int effect = 0;
  int parameter = 0;
};

// One pattern of 64 rows; sample i + 1 has volume sampleVolumes[i] and a looped square wave.
std::vector<uint8_t> makeMod(const std::vector<int>& sampleVolumes, const std::vector<ModCell>& cells);

struct SineFile {
  int format;  // libsndfile major format | subtype, e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16
  int rate = 44100;
  int channels = 2;
  double frequency = 1378.125;  // on the centre of spectrum bin 64
  double amplitude = 0.5;
  double seconds = 1.0;
};

// The bytes of the file libsndfile writes; empty when it cannot write that format.
std::vector<uint8_t> makeSine(const SineFile& sine);

// A 16-bit WAVE file of the given mono samples at 44,100 Hz, written byte by byte.
std::vector<uint8_t> makeWave(const std::vector<int16_t>& samples);

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace music_fixtures
