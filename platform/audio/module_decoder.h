// Tracker modules (MOD, XM, IT, S3M, MTM, UMX, MO3) through libopenmpt at 44,100 Hz, with
// linear interpolation, and the notes they start.
//
// libopenmpt reports no note-on events, so hits come from the pattern data: the module is
// rendered in blocks of 64 frames, and whenever the playing (order, row) changes, every cell
// of the new row with a note that starts a sample is a hit at the start of that block (plus
// the note delay, when the cell delays its note).  Tone-portamento targets, note-offs, cuts
// and fades are not hits; neither are retriggers.  See docs/music.md for the numbering.
//
//   auto module = ModuleDecoder::open(bytes, size, ModuleOptions{.ramp = true});
#pragma once

#include <memory>

#include "platform/audio/audio_source.h"

namespace audio_platform {

struct ModuleOptions {
  bool ramp = false;           // soften volume steps (otherwise they are instant)
  bool interpolate = true;     // linear interpolation of samples
  bool loop = false;           // play forever instead of once
};

class ModuleDecoder : public AudioSource {
 public:
  // Null when libopenmpt cannot load the bytes or the format is not an accepted one.  The
  // bytes are copied: the caller may free them afterwards.
  static std::unique_ptr<ModuleDecoder> open(const void* data, size_t size, const ModuleOptions& options);
  ~ModuleDecoder() override;

  size_t render(float* stereo, size_t frames, std::vector<NoteHit>& hits) override;
  bool seek(uint64_t frame) override;
  uint32_t ownRate() const override { return kMixRate; }
  uint32_t ownChannels() const override { return 2; }

  struct State;

 private:
  explicit ModuleDecoder(std::unique_ptr<State> state);
  void collectRowHits(uint64_t blockStart, std::vector<NoteHit>& hits);
  std::unique_ptr<State> state;
};

}  // namespace audio_platform
