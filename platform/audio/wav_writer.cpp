/*
 * Writes mix-rate stereo as a 16-bit WAVE file through a libsndfile handle, kept as an untyped
 * pointer and cast back on each use. Opening again, or destroying the writer, closes any file
 * already open.
 */
#include "platform/audio/wav_writer.h"

#include <sndfile.h>

#include "platform/audio/audio_source.h"

namespace audio_platform {

WavWriter::~WavWriter() { close(); }

bool WavWriter::open(const std::string& path) {
  close();
  SF_INFO info{};
  info.samplerate = kMixRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* handle = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!handle) return false;
  // With clipping on, floats beyond full scale saturate instead of wrapping when they are
  // converted to 16 bits.
  sf_command(handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  file = handle;
  return true;
}

bool WavWriter::write(const float* stereo, size_t frames) {
  if (!file) return false;
  const sf_count_t n = static_cast<sf_count_t>(frames);
  return sf_writef_float(static_cast<SNDFILE*>(file), stereo, n) == n;
}

void WavWriter::close() {
  if (file) sf_close(static_cast<SNDFILE*>(file));
  file = nullptr;
}

}  // namespace audio_platform
