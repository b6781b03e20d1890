// Sampled sound from memory (WAV, AIFF, Ogg Vorbis, FLAC, MP3) through libsndfile's virtual
// I/O, turned into 44,100 Hz stereo: mono is doubled, channels past the second are dropped,
// other rates go through SDL's resampler.  The bytes are read in place and must outlive the
// decoder.
//
//   auto stream = StreamDecoder::open(bytes, size, StreamKinds::music);  // null: not a stream
//   stream->render(buffer, frames, hits);
#pragma once

#include <memory>

#include "platform/audio/audio_source.h"

namespace audio_platform {

enum class StreamKinds { music, waveOnly };

class StreamDecoder : public AudioSource {
 public:
  // Null when the bytes are not one of the accepted containers or cannot be decoded.
  static std::unique_ptr<StreamDecoder> open(const void* data, size_t size, StreamKinds kinds);
  ~StreamDecoder() override;

  size_t render(float* stereo, size_t frames, std::vector<NoteHit>& hits) override;
  bool seek(uint64_t frame) override;
  uint32_t ownRate() const override;
  uint32_t ownChannels() const override;

  struct State;

 private:
  explicit StreamDecoder(std::unique_ptr<State> state);
  size_t readStereo(float* stereo, size_t frames);
  std::unique_ptr<State> state;
};

}  // namespace audio_platform
