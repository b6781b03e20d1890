/*
 * Provides a subset of the BASS C interface on top of the platform mixer. The setup calls guard a
 * file-wide initialised flag, and the loaders decode memory images into mixer channels. The
 * channel calls convert between the interface's byte positions and the mixer's frames. Each call
 * stores its outcome in a per-thread error code, which BASS_ErrorGetCode returns, with BASS_OK
 * after a success.
 */
#include "platform/audio/bass.h"

#include <cmath>
#include <memory>

#include "platform/audio/module_decoder.h"
#include "platform/audio/output.h"
#include "platform/audio/stream_decoder.h"

using audio_platform::Mixer;
using audio_platform::theMixer;

namespace {

constexpr DWORD kPreBufferFrames = 4096;
// Byte positions are reported as if each sample were 16 bits, whatever the mixer renders, so one
// stereo frame counts as 4 bytes.
constexpr DWORD kBytesPerSample = 2;  // positions count 16-bit samples
constexpr DWORD kHighBit = 0x80000000u;

bool initialised = false;
thread_local int lastError = BASS_OK;

template <class T>
T fail(int code, T result) {
  lastError = code;
  return result;
}

template <class T>
T succeed(T result) {
  lastError = BASS_OK;
  return result;
}

// Only memory images are opened: a file name (mem false) or a null pointer gives null, which the
// callers report as BASS_ERROR_FILEOPEN.
const void* memoryBytes(BOOL mem, const void* file, DWORD offset) {
  return mem && file ? static_cast<const unsigned char*>(file) + offset : nullptr;
}

}  // namespace

BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* win, const void* dsguid) {
  if (initialised) return fail(BASS_ERROR_ALREADY, FALSE);
  // -1 is the default device, 0 "no sound" (mixed, never heard), 1 the first device.
  if (device < -1 || device > 1) return fail(BASS_ERROR_DEVICE, FALSE);
  // Output is fixed at the mixer rate, so any other frequency is refused before output starts.
  if (freq != audio_platform::kMixRate) return fail(BASS_ERROR_FREQ, FALSE);
  audio_platform::startOutput();
  initialised = true;
  return succeed(TRUE);
}

BOOL BASS_Free() {
  if (!initialised) return fail(BASS_ERROR_INIT, FALSE);
  // Frees every channel and clears the flag, so BASS_Init may be called again.
  theMixer().freeAllChannels();
  initialised = false;
  return succeed(TRUE);
}

BOOL BASS_Stop() {
  if (!initialised) return fail(BASS_ERROR_INIT, FALSE);
  theMixer().pauseAll();
  return succeed(TRUE);
}

int BASS_ErrorGetCode() { return lastError; }

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags) {
  if (!initialised) return fail(BASS_ERROR_INIT, HSTREAM{0});
  const void* bytes = memoryBytes(mem, file, offset);
  if (!bytes) return fail(BASS_ERROR_FILEOPEN, HSTREAM{0});
  auto stream = audio_platform::StreamDecoder::open(bytes, length, audio_platform::StreamKinds::music);
  if (!stream) return fail(BASS_ERROR_FILEFORM, HSTREAM{0});
  // addChannel gets true for streams and false for modules; BASS_StreamFree and BASS_MusicFree
  // pass the same values to freeChannel.
  return succeed(theMixer().addChannel(std::move(stream), true));
}

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags, DWORD freq) {
  if (!initialised) return fail(BASS_ERROR_INIT, HMUSIC{0});
  if (freq != 0 && freq != audio_platform::kMixRate) return fail(BASS_ERROR_FREQ, HMUSIC{0});
  const void* bytes = memoryBytes(mem, file, offset);
  if (!bytes) return fail(BASS_ERROR_FILEOPEN, HMUSIC{0});
  audio_platform::ModuleOptions options;
  // Either ramping flag turns ramping on, and interpolation stays on unless BASS_MUSIC_NONINTER is
  // given.
  options.ramp = (flags & (BASS_MUSIC_RAMP | BASS_MUSIC_RAMPS)) != 0;
  options.interpolate = (flags & BASS_MUSIC_NONINTER) == 0;
  options.loop = (flags & BASS_MUSIC_LOOP) != 0;
  auto module = audio_platform::ModuleDecoder::open(bytes, length, options);
  if (!module) return fail(BASS_ERROR_FILEFORM, HMUSIC{0});
  return succeed(theMixer().addChannel(std::move(module), false));
}

BOOL BASS_StreamFree(HSTREAM handle) {
  return theMixer().freeChannel(handle, true) ? succeed(TRUE) : fail(BASS_ERROR_HANDLE, FALSE);
}

BOOL BASS_MusicFree(HMUSIC handle) {
  return theMixer().freeChannel(handle, false) ? succeed(TRUE) : fail(BASS_ERROR_HANDLE, FALSE);
}

BOOL BASS_ChannelPreBuf(DWORD handle, DWORD length) {
  return theMixer().preBuffer(handle, length ? length : kPreBufferFrames) ? succeed(TRUE)
                                                                          : fail(BASS_ERROR_HANDLE, FALSE);
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
  Mixer& mixer = theMixer();
  // With restart the channel is first sent back to frame 0. Only a missing channel fails here; any
  // other seek result still lets it play.
  if (restart && mixer.seek(handle, 0) == Mixer::SeekResult::noChannel) return fail(BASS_ERROR_HANDLE, FALSE);
  return mixer.play(handle) ? succeed(TRUE) : fail(BASS_ERROR_HANDLE, FALSE);
}

BOOL BASS_ChannelPause(DWORD handle) {
  return theMixer().pause(handle) ? succeed(TRUE) : fail(BASS_ERROR_HANDLE, FALSE);
}

QWORD BASS_ChannelSeconds2Bytes(DWORD handle, float pos) {
  uint32_t rate = 0, channels = 0;
  if (!theMixer().ownFormat(handle, rate, channels)) return fail(BASS_ERROR_HANDLE, ~QWORD{0});
  // Written as !(pos >= 0), so NaN is refused along with negative values.
  if (!(pos >= 0.0f)) return fail(BASS_ERROR_ILLPARAM, ~QWORD{0});
  // For 1.5 s of a 44,100 Hz stereo source: 66,150 frames, times 2 channels, times 2 bytes, gives
  // 264,600.
  const QWORD frames = static_cast<QWORD>(std::floor(static_cast<double>(pos) * rate));
  return succeed(frames * channels * kBytesPerSample);
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos) {
  Mixer& mixer = theMixer();
  uint32_t rate = 0, channels = 0;
  if (!mixer.ownFormat(handle, rate, channels)) return fail(BASS_ERROR_HANDLE, FALSE);
  // Order/row positions are not offered.
  if (pos & kHighBit && pos <= 0xFFFFFFFFu) return fail(BASS_ERROR_NOTAVAIL, FALSE);
  // Bytes back to frames: 264,600 on a stereo channel is 264,600 / 4 = 66,150.
  switch (mixer.seek(handle, pos / (QWORD{channels} * kBytesPerSample))) {
    case Mixer::SeekResult::done: return succeed(TRUE);
    case Mixer::SeekResult::pastEnd: return fail(BASS_ERROR_POSITION, FALSE);
    case Mixer::SeekResult::noChannel: break;
  }
  return fail(BASS_ERROR_HANDLE, FALSE);
}

QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode) {
  Mixer& mixer = theMixer();
  uint32_t rate = 0, channels = 0;
  uint64_t frame = 0;
  if (!mixer.ownFormat(handle, rate, channels) || !mixer.position(handle, frame)) {
    return fail(BASS_ERROR_HANDLE, ~QWORD{0});
  }
  // The handle is checked before the mode, so a bad handle reports BASS_ERROR_HANDLE whatever mode
  // is asked for.
  if (mode != BASS_POS_BYTE) return fail(BASS_ERROR_NOTAVAIL, ~QWORD{0});
  return succeed(frame * channels * kBytesPerSample);
}

DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length) {
  constexpr DWORD kError = 0xFFFFFFFFu;
  uint32_t rate = 0, channels = 0;
  if (!theMixer().ownFormat(handle, rate, channels)) return fail(BASS_ERROR_HANDLE, kError);
  // Only the 2048-point FFT request is served. The buffer gets the magnitudes of the samples
  // heardMono gives, and the return value counts kFftSize frames in bytes of the channel's own
  // format.
  if (length != BASS_DATA_FFT2048 || !buffer) return fail(BASS_ERROR_ILLPARAM, kError);
  float samples[audio_platform::kFftSize];
  theMixer().heardMono(handle, samples);
  audio_platform::spectrumMagnitudes(samples, static_cast<float*>(buffer));
  return succeed(DWORD{audio_platform::kFftSize} * channels * kBytesPerSample);
}

HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC* proc, DWORD user) {
  // Only instrument syncs are accepted: param's low 16 bits give the instrument and the next 16
  // bits the note, so 0x00300002 asks for instrument 2, note 48.
  if (type != BASS_SYNC_MUSICINST || !proc) return fail(BASS_ERROR_ILLTYPE, HSYNC{0});
  const uint32_t instrument = static_cast<uint32_t>(param & 0xFFFF);
  const uint32_t note = static_cast<uint32_t>((param >> 16) & 0xFFFF);
  const HSYNC sync = theMixer().addSync(handle, instrument, note, proc, user);
  return sync ? succeed(sync) : fail(BASS_ERROR_HANDLE, HSYNC{0});
}
