// Writes 44,100 Hz stereo float frames as a 16-bit PCM WAVE file (clipped to full scale), the
// form every video tool reads.  Used by the capture mode for DIR/audio.wav.
//
//   WavWriter wav;
//   if (!wav.open(path)) ...;  wav.write(stereo, frames); ...; wav.close();
#pragma once

#include <cstddef>
#include <string>

namespace audio_platform {

class WavWriter {
 public:
  ~WavWriter();
  bool open(const std::string& path);
  bool write(const float* stereo, size_t frames);
  void close();

 private:
  void* file = nullptr;
};

}  // namespace audio_platform
