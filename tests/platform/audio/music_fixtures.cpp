/*
 * Builds audio test inputs as byte vectors. makeMod lays out a one-pattern, 31-sample module
 * tagged M.K. and fills it with square-wave samples. makeSine has libsndfile write a sine wave to
 * a temporary file and returns that file's bytes. makeWave assembles a 16-bit mono WAVE file with
 * a 44-byte header by hand. The big-endian and little-endian byte writers serve the module and
 * WAVE builders, and writeFile stores any of the results on disk.
 */
#include "music_fixtures.h"

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>

namespace music_fixtures {

namespace {

// Sample and loop length in 16-bit words, so each sample's data is 2 * 32 = 64 bytes.
constexpr int kSampleWords = 32;

// Overwrites two bytes that already exist, high byte first; at + 1 must lie inside out.
void put16be(std::vector<uint8_t>& out, size_t at, int value) {
  out[at] = static_cast<uint8_t>(value >> 8);
  out[at + 1] = static_cast<uint8_t>(value);
}

// Appends the value low byte first, the order RIFF fields use.
void put32le(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> makeMod(const std::vector<int>& sampleVolumes, const std::vector<ModCell>& cells) {
  constexpr size_t kTitle = 20, kSampleHeader = 30, kSamples = 31;
  constexpr size_t kOrders = kTitle + kSamples * kSampleHeader;  // song length, restart, 128 orders
  // With 31 headers of 30 bytes the order block starts at 950, and the pattern starts at 950 + 2 +
  // 128 + 4 = 1084, right after the four tag bytes; the 1024 pattern bytes follow before any
  // sample data.
  constexpr size_t kPattern = kOrders + 2 + 128 + 4;
  constexpr size_t kPatternBytes = 64 * 4 * 4;
  std::vector<uint8_t> mod(kPattern + kPatternBytes, 0);
  std::snprintf(reinterpret_cast<char*>(mod.data()), kTitle, "quill test");
  // Only the first 31 volumes get headers; the other headers stay all zero.
  for (size_t i = 0; i < sampleVolumes.size() && i < kSamples; ++i) {
    const size_t header = kTitle + i * kSampleHeader;
    put16be(mod, header + 22, kSampleWords);
    mod[header + 25] = static_cast<uint8_t>(sampleVolumes[i]);
    put16be(mod, header + 26, 0);             // loop start
    put16be(mod, header + 28, kSampleWords);  // loop length
  }
  // Song length 1 and restart byte 127; every order entry stays 0, so the song is pattern 0 alone.
  mod[kOrders] = 1;
  mod[kOrders + 1] = 127;
  const char tag[] = "M.K.";
  std::copy(tag, tag + 4, mod.begin() + kOrders + 130);
  for (const ModCell& cell : cells) {
    // Each row holds four 4-byte cells, so row must be 0..63 and channel 0..3 for the cell to land
    // in the pattern. Row 2, channel 0 gives 1084 + 8 * 4 = 1116.
    const size_t at = kPattern + (static_cast<size_t>(cell.row) * 4 + cell.channel) * 4;
    // Sample 1 with period 428 (0x1AC) packs as the bytes 0x01 0xAC 0x10 0x00. The sample number
    // is split into high and low nibbles placed around the 12-bit period.
    mod[at] = static_cast<uint8_t>((cell.sample & 0xF0) | ((cell.period >> 8) & 0x0F));
    mod[at + 1] = static_cast<uint8_t>(cell.period);
    mod[at + 2] = static_cast<uint8_t>(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F));
    mod[at + 3] = static_cast<uint8_t>(cell.parameter);
  }
  // Sample data follows the pattern in sample order, one 64-byte square wave for each header
  // written above: 32 bytes of 100, then 32 of -100.
  for (size_t i = 0; i < sampleVolumes.size() && i < kSamples; ++i) {
    for (int b = 0; b < 2 * kSampleWords; ++b) mod.push_back(static_cast<uint8_t>(b < kSampleWords ? 100 : -100));
  }
  return mod;
}

std::vector<uint8_t> makeSine(const SineFile& sine) {
  char path[] = "/tmp/quill-sine-XXXXXX";
  // mkstemp creates the file under a unique name; the descriptor is closed at once so libsndfile
  // can reopen the file by path.
  const int descriptor = mkstemp(path);
  if (descriptor < 0) return {};
  close(descriptor);
  SF_INFO info{};
  info.samplerate = sine.rate;
  info.channels = sine.channels;
  info.format = sine.format;
  SNDFILE* file = sf_open(path, SFM_WRITE, &info);
  std::vector<uint8_t> bytes;
  if (file) {
    // The frame count truncates. For example, 1.0 s at 44,100 Hz gives 44,100 frames, which is
    // 88,200 interleaved floats in stereo.
    const size_t frames = static_cast<size_t>(sine.seconds * sine.rate);
    std::vector<float> samples(frames * sine.channels);
    for (size_t i = 0; i < frames; ++i) {
      const double value = sine.amplitude * std::sin(2.0 * std::numbers::pi * sine.frequency * i / sine.rate);
      for (int c = 0; c < sine.channels; ++c) samples[i * sine.channels + c] = static_cast<float>(value);
    }
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Removes the temporary file whether or not libsndfile could write it; bytes stays empty when
  // sf_open failed.
  std::remove(path);
  return bytes;
}

std::vector<uint8_t> makeWave(const std::vector<int16_t>& samples) {
  // Two bytes per sample. The RIFF size counts the 36 header bytes after it plus the data: 3
  // samples give 6 data bytes, a size of 42 and a 50-byte file.
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> wave;
  for (char c : std::string("RIFF")) wave.push_back(static_cast<uint8_t>(c));
  put32le(wave, 36 + dataBytes);
  for (char c : std::string("WAVEfmt ")) wave.push_back(static_cast<uint8_t>(c));
  put32le(wave, 16);
  put32le(wave, 1 | (1u << 16));  // PCM, one channel
  put32le(wave, 44100);
  // Byte rate: 44,100 frames of 2 bytes each.
  put32le(wave, 44100 * 2);
  put32le(wave, 2 | (16u << 16));  // block align 2, 16 bits
  for (char c : std::string("data")) wave.push_back(static_cast<uint8_t>(c));
  put32le(wave, dataBytes);
  for (int16_t s : samples) {
    // Low byte first; the unsigned cast makes the shift work on a non-negative value for negative
    // samples.
    wave.push_back(static_cast<uint8_t>(s));
    wave.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
  }
  return wave;
}

// Writes the bytes unchanged, truncating any existing file at path.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace music_fixtures
