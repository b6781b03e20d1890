/*
 * Wraps libopenmpt as an AudioSource and takes note hits from the pattern data. open() loads a
 * copy of the bytes, refuses formats not on the list, and sets looping, interpolation and ramping.
 * render() reads 64-frame blocks; after each block, collectRowHits() scans the row now playing,
 * once per (order, row), for cells that start a sample. State keeps each pattern channel's last
 * instrument and volume, so a hit picks up values set on earlier rows. seek() lands on a row start
 * at or before the target, then renders forward to the exact frame and drops the hits it finds.
 */
#include "platform/audio/module_decoder.h"

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <streambuf>
#include <string>

namespace audio_platform {

namespace {

constexpr size_t kBlockFrames = 64;

// libopenmpt's own pattern encodings (OpenMPT's modcommand.h).
constexpr int kNoteFirst = 1;
constexpr int kNoteLast = 120;
constexpr int kVolcmdVolume = 1;
constexpr int kVolcmdTonePortamento = 11;
constexpr int kCmdTonePortamento = 4;
constexpr int kCmdTonePortaVol = 6;
constexpr int kCmdVolume = 13;
constexpr int kCmdModCmdEx = 19;
constexpr int kCmdS3mCmdEx = 20;

constexpr int kFullVolume = 64;

// libopenmpt writes its warnings to a stream; a demo's music is not the user's business.
class DiscardingBuffer : public std::streambuf {
 protected:
  // Returning the character instead of EOF reports success, so the stream never fails and each
  // warning is simply dropped.
  int overflow(int c) override { return c; }
};

std::ostream& silentLog() {
  static DiscardingBuffer buffer;
  static std::ostream stream(&buffer);
  return stream;
}

bool acceptedType(const std::string& type) {
  static const char* const kTypes[] = {"mod", "xm", "it", "s3m", "mtm", "umx", "mo3"};
  return std::any_of(std::begin(kTypes), std::end(kTypes), [&](const char* t) { return type == t; });
}

// MOD keeps each sample's default volume in its header (libopenmpt does not report it);
// other formats fall back to full volume.
std::vector<int> sampleDefaultVolumes(const uint8_t* data, size_t size, const std::string& type,
                                      int32_t sampleCount) {
  // Indexed by sample number, so slot 0 is unused; a negative count still leaves that one slot.
  std::vector<int> volumes(static_cast<size_t>(std::max(sampleCount, 0)) + 1, kFullVolume);
  if (type != "mod") return volumes;
  constexpr size_t kTitleBytes = 20, kHeaderBytes = 30, kVolumeOffset = 25;
  for (size_t i = 1; i < volumes.size() && i <= 31; ++i) {
    // Up to 31 sample headers of 30 bytes follow the 20-byte title, so sample 3's volume byte is
    // at 20 + 2 × 30 + 25 = 105. Offsets past the data keep full volume.
    const size_t at = kTitleBytes + (i - 1) * kHeaderBytes + kVolumeOffset;
    if (at < size) volumes[i] = std::min<int>(data[at], kFullVolume);
  }
  return volumes;
}

}  // namespace

struct ModuleDecoder::State {
  openmpt::module module;
  std::vector<int> defaultVolumes;  // by sample number
  std::vector<int> lastInstrument;  // by channel
  std::vector<int> lastVolume;      // by channel
  int32_t lastOrder = -1;
  int32_t lastRow = -1;

  State(const uint8_t* begin, const uint8_t* end) : module(begin, end, silentLog()) {}
};

std::unique_ptr<ModuleDecoder> ModuleDecoder::open(const void* data, size_t size, const ModuleOptions& options) {
  if (!data || size == 0) return nullptr;
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::unique_ptr<State> state;
  try {
    state = std::make_unique<State>(bytes, bytes + size);
  } catch (const std::exception&) {
    return nullptr;
  }
  openmpt::module& module = state->module;
  const std::string type = module.get_metadata("type");
  if (!acceptedType(type)) return nullptr;
  // A repeat count of -1 loops forever and 0 plays once. Interpolation filter length 2 is linear
  // and 1 is none. Ramping strength -1 is libopenmpt's default and 0 is off.
  module.set_repeat_count(options.loop ? -1 : 0);
  module.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, options.interpolate ? 2 : 1);
  module.set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH, options.ramp ? -1 : 0);
  // Notes that started before a seek target keep sounding after the seek.
  module.ctl_set_boolean("seek.sync_samples", true);
  state->defaultVolumes = sampleDefaultVolumes(bytes, size, type, module.get_num_samples());
  const size_t channels = static_cast<size_t>(std::max(module.get_num_channels(), 0));
  state->lastInstrument.assign(channels, 0);
  // Each pattern channel starts with no instrument, so a note before any instrument column gives
  // no hit.
  state->lastVolume.assign(channels, kFullVolume);
  return std::unique_ptr<ModuleDecoder>(new ModuleDecoder(std::move(state)));
}

ModuleDecoder::ModuleDecoder(std::unique_ptr<State> s) : state(std::move(s)) {}
ModuleDecoder::~ModuleDecoder() = default;

size_t ModuleDecoder::render(float* stereo, size_t frames, std::vector<NoteHit>& hits) {
  size_t done = 0;
  while (done < frames) {
    const size_t block = std::min(kBlockFrames, frames - done);
    const size_t got = state->module.read_interleaved_stereo(kMixRate, block, stereo + 2 * done);
    if (got == 0) break;
    // The row is scanned after the read, so a row that became current inside this block is stamped
    // at the block's start.
    collectRowHits(done, hits);
    done += got;
  }
  return done;
}

void ModuleDecoder::collectRowHits(uint64_t blockStart, std::vector<NoteHit>& hits) {
  State& s = *state;
  openmpt::module& module = s.module;
  const int32_t order = module.get_current_order();
  const int32_t row = module.get_current_row();
  if (order == s.lastOrder && row == s.lastRow) return;
  s.lastOrder = order;
  s.lastRow = row;

  const int32_t pattern = module.get_current_pattern();
  const int32_t speed = std::max(module.get_current_speed(), 1);
  const int32_t tempo = std::max(module.get_current_tempo(), 1);
  // Frames per tick at the current tempo: at tempo 125, 44,100 × 2.5 / 125 = 882.
  const double tickFrames = kMixRate * 2.5 / tempo;
  for (size_t c = 0; c < s.lastInstrument.size(); ++c) {
    const auto cell = [&](int command) {
      return static_cast<int>(module.get_pattern_row_channel_command(pattern, row, static_cast<int32_t>(c), command));
    };
    const int note = cell(openmpt::module::command_note);
    const int instrument = cell(openmpt::module::command_instrument);
    const int volumeCommand = cell(openmpt::module::command_volumeffect);
    const int volumeValue = cell(openmpt::module::command_volume);
    const int effect = cell(openmpt::module::command_effect);
    const int parameter = cell(openmpt::module::command_parameter);

    if (instrument != 0) {
      s.lastInstrument[c] = instrument;
      const size_t sample = static_cast<size_t>(instrument);
      // An instrument column resets the channel's volume to the default of the sample with the
      // same number, or to full volume when there is no such sample.
      s.lastVolume[c] = sample < s.defaultVolumes.size() ? s.defaultVolumes[sample] : kFullVolume;
    }
    if (effect == kCmdVolume) s.lastVolume[c] = std::min(parameter, kFullVolume);
    // Checked after the effect column, so the volume column wins when both set a volume.
    if (volumeCommand == kVolcmdVolume) s.lastVolume[c] = std::min(volumeValue, kFullVolume);

    // A note from 1 to 120 with a known instrument starts a sample, unless a tone portamento in
    // either column only slides toward that note.
    const bool startsSample = note >= kNoteFirst && note <= kNoteLast && s.lastInstrument[c] != 0 &&
                              effect != kCmdTonePortamento && effect != kCmdTonePortaVol &&
                              volumeCommand != kVolcmdTonePortamento;
    if (!startsSample) continue;
    int delayTicks = 0;
    // An extended command with high nibble 0xD delays the note by as many ticks as its low nibble.
    if ((effect == kCmdModCmdEx || effect == kCmdS3mCmdEx) && (parameter >> 4) == 0xD) delayTicks = parameter & 0xF;
    if (delayTicks >= speed) continue;  // the row ends before the note would start
    // Example: a delay of 3 at tempo 125 stamps the hit 2,646 frames after the block start. Notes
    // are reported counting from 0.
    hits.push_back(NoteHit{blockStart + static_cast<uint64_t>(std::lround(delayTicks * tickFrames)),
                           static_cast<uint32_t>(s.lastInstrument[c]), static_cast<uint32_t>(note - kNoteFirst),
                           static_cast<uint32_t>(s.lastVolume[c])});
  }
}

bool ModuleDecoder::seek(uint64_t frame) {
  openmpt::module& module = state->module;
  const double target = static_cast<double>(frame) / kMixRate;
  if (target > module.get_duration_seconds()) return false;
  // Positions are reached at row starts: go to a row at or before the target and render the
  // rest away, so the position is exact to the frame.
  double back = 0.0;
  double reached = module.set_position_seconds(target);
  // While the row found starts after the target, step back further each time (0.05, 0.15, 0.35 s
  // and so on) until a row at or before the target is reached or the search passes the start.
  while (reached > target && back <= target) {
    back = back * 2.0 + 0.05;
    reached = module.set_position_seconds(std::max(0.0, target - back));
  }
  // Cleared so that the row reached is scanned again; the hits found while rendering the gap go
  // into `skipped` and are dropped.
  state->lastOrder = -1;
  state->lastRow = -1;
  // A row at 9.9 s for a target of 10.0 s leaves 4,410 frames to render away.
  uint64_t discard = static_cast<uint64_t>(std::max(0.0, std::round((target - reached) * kMixRate)));
  std::vector<float> scratch(2 * kBlockFrames);
  std::vector<NoteHit> skipped;
  while (discard > 0) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(discard, kBlockFrames));
    if (render(scratch.data(), n, skipped) == 0) break;
    discard -= n;
  }
  return true;
}

}  // namespace audio_platform
