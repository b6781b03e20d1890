// What the mixer plays: a decoder that renders 44,100 Hz stereo float frames on demand and
// can move to a frame of its own timeline.  Streams (stream_decoder.h) and tracker modules
// (module_decoder.h) implement it; modules also report the notes they start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio_platform {

constexpr uint32_t kMixRate = 44100;

// A note started by a module: `frame` counts from the first frame of the render call that
// reported it (it may lie past that call's frames when the note is delayed).
struct NoteHit {
  uint64_t frame;
  uint32_t instrument;  // 1 = first (the sample number in MOD, S3M and MTM)
  uint32_t note;        // 0 = C-0 ... 119 = B-9
  uint32_t volume;      // 0 ... 64
};

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Renders up to `frames` interleaved stereo frames; fewer only at the end.
  virtual size_t render(float* stereo, size_t frames, std::vector<NoteHit>& hits) = 0;
  // Moves to `frame` of the source's own rate; false (and unchanged) past the end.
  virtual bool seek(uint64_t frame) = 0;
  // The source's own format, in which byte positions are counted.
  virtual uint32_t ownRate() const = 0;
  virtual uint32_t ownChannels() const = 0;
};

}  // namespace audio_platform
