/*
 * Decodes sampled sound held in memory by giving libsndfile read-only virtual I/O callbacks over
 * the caller's bytes. Each read is converted to stereo and, when the file's rate is not the mix
 * rate, passed through an SDL audio stream. open checks the container, channel count and rate
 * before any rendering. render pulls file frames in fixed chunks until the resampler holds enough
 * output or the file ends. seek moves the file and empties the resampler.
 */
#include "platform/audio/stream_decoder.h"

#include <SDL2/SDL.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace audio_platform {

namespace {

// The bytes libsndfile reads through its virtual I/O.
struct MemoryFile {
  const unsigned char* data;
  sf_count_t size;
  sf_count_t position = 0;
};

sf_count_t memoryLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

// Targets past the end clamp to the size, so a later read returns nothing. A target before the
// start fails with -1 and leaves the position as it was.
sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->size : 0;
  const sf_count_t target = base + offset;
  if (target < 0) return -1;
  file->position = std::min(target, file->size);
  return file->position;
}

sf_count_t memoryRead(void* out, sf_count_t count, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  // Copies the lesser of the bytes left and the bytes asked for, and never a negative count.
  // Example: with size 100, position 90 and count 64, n is 10.
  const sf_count_t n = std::clamp<sf_count_t>(file->size - file->position, 0, std::max<sf_count_t>(count, 0));
  std::memcpy(out, file->data + file->position, static_cast<size_t>(n));
  file->position += n;
  return n;
}

// The file is opened for reading only, so any write reports nothing written.
sf_count_t memoryWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// Both WAVE forms pass for either kind; the other containers pass only when the caller asked for
// music.
bool acceptedContainer(int format, StreamKinds kinds) {
  const int type = format & SF_FORMAT_TYPEMASK;
  if (type == SF_FORMAT_WAV || type == SF_FORMAT_WAVEX) return true;
  if (kinds == StreamKinds::waveOnly) return false;
  return type == SF_FORMAT_AIFF || type == SF_FORMAT_OGG || type == SF_FORMAT_FLAC ||
         type == SF_FORMAT_MPEG;
}

// Frames pulled from the file for each refill of the resampler.
constexpr size_t kReadFrames = 1024;
// Rates outside this range are damaged headers; the resampler cannot size its buffers for them.
constexpr int kLowestRate = 1000;
constexpr int kHighestRate = 384000;

}  // namespace

struct StreamDecoder::State {
  MemoryFile memory;
  SF_INFO info{};
  SNDFILE* file = nullptr;
  SDL_AudioStream* resampler = nullptr;  // null when the file is at the mix rate already
  std::vector<float> fileFrames;         // one read of the file's own channels
  std::vector<float> stereoFrames;
  bool fileEnded = false;
};

std::unique_ptr<StreamDecoder> StreamDecoder::open(const void* data, size_t size, StreamKinds kinds) {
  if (!data || size == 0) return nullptr;
  auto state = std::make_unique<State>();
  state->memory = MemoryFile{static_cast<const unsigned char*>(data), static_cast<sf_count_t>(size)};
  SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
  state->file = sf_open_virtual(&io, SFM_READ, &state->info, &state->memory);
  if (!state->file) return nullptr;
  // The decoder is made before the checks, so each early return below destroys it and its
  // destructor closes the file.
  std::unique_ptr<StreamDecoder> decoder(new StreamDecoder(std::move(state)));
  State& s = *decoder->state;
  if (!acceptedContainer(s.info.format, kinds) || s.info.channels < 1 || s.info.samplerate < kLowestRate ||
      s.info.samplerate > kHighestRate) {
    return nullptr;
  }
  // The resampler is always stereo in and out, because readStereo has already folded the file's
  // channels.
  if (static_cast<uint32_t>(s.info.samplerate) != kMixRate) {
    s.resampler = SDL_NewAudioStream(AUDIO_F32SYS, 2, s.info.samplerate, AUDIO_F32SYS, 2, kMixRate);
    if (!s.resampler) return nullptr;
  }
  return decoder;
}

StreamDecoder::StreamDecoder(std::unique_ptr<State> s) : state(std::move(s)) {}

StreamDecoder::~StreamDecoder() {
  if (state->resampler) SDL_FreeAudioStream(state->resampler);
  if (state->file) sf_close(state->file);
}

uint32_t StreamDecoder::ownRate() const { return static_cast<uint32_t>(state->info.samplerate); }
uint32_t StreamDecoder::ownChannels() const { return static_cast<uint32_t>(state->info.channels); }

// Frames of the file at its own rate, as stereo.
size_t StreamDecoder::readStereo(float* stereo, size_t frames) {
  State& s = *state;
  const size_t channels = static_cast<size_t>(s.info.channels);
  // Interleaved buffer for the file's own channel count; resizing to the same size keeps the
  // allocation across calls.
  s.fileFrames.resize(frames * channels);
  const sf_count_t got = sf_readf_float(s.file, s.fileFrames.data(), static_cast<sf_count_t>(frames));
  const size_t n = got > 0 ? static_cast<size_t>(got) : 0;
  for (size_t i = 0; i < n; ++i) {
    const float* frame = &s.fileFrames[i * channels];
    stereo[2 * i] = frame[0];
    // Mono goes to both sides; a wider file contributes only its first two channels.
    stereo[2 * i + 1] = channels > 1 ? frame[1] : frame[0];
  }
  return n;
}

size_t StreamDecoder::render(float* stereo, size_t frames, std::vector<NoteHit>&) {
  State& s = *state;
  if (!s.resampler) return readStereo(stereo, frames);
  // Bytes of stereo float output wanted: 1,024 frames make 8,192 bytes.
  const int wanted = static_cast<int>(frames * 2 * sizeof(float));
  // A short read marks the end and flushes the stream, so the resampler gives up the samples it
  // still holds and the loop stops refilling.
  while (SDL_AudioStreamAvailable(s.resampler) < wanted && !s.fileEnded) {
    s.stereoFrames.resize(kReadFrames * 2);
    const size_t n = readStereo(s.stereoFrames.data(), kReadFrames);
    if (n > 0) SDL_AudioStreamPut(s.resampler, s.stereoFrames.data(), static_cast<int>(n * 2 * sizeof(float)));
    if (n < kReadFrames) {
      SDL_AudioStreamFlush(s.resampler);
      s.fileEnded = true;
    }
  }
  const int got = SDL_AudioStreamGet(s.resampler, stereo, wanted);
  // Near the end this returns fewer frames than asked, and zero once the stream is drained.
  return got > 0 ? static_cast<size_t>(got) / (2 * sizeof(float)) : 0;
}

bool StreamDecoder::seek(uint64_t frame) {
  State& s = *state;
  // A frame equal to the file's frame count is accepted and lands at the end.
  if (frame > static_cast<uint64_t>(s.info.frames)) return false;
  if (sf_seek(s.file, static_cast<sf_count_t>(frame), SEEK_SET) < 0) return false;
  // Drops resampled audio from the old position and clears fileEnded so render reads the file
  // again.
  if (s.resampler) SDL_AudioStreamClear(s.resampler);
  s.fileEnded = false;
  return true;
}

}  // namespace audio_platform
