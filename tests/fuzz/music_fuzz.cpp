// Fuzzes loading music from bytes the way a demo's music file arrives: as a stream, else as
// a tracker module, then pre-buffered, played with instrument syncs, seeked and analysed;
// and the same bytes as a one-shot sound.  Offline output, so no device is needed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/bass.h"
#include "platform/audio/offline_output.h"
#include "platform/audio/play_sound.h"

namespace {

void ignoreHit(HSYNC, DWORD, DWORD, DWORD) {}

void render(size_t frames) {
  static std::vector<float> mix;
  mix.resize(2 * frames);
  audio_platform::renderOffline(mix.data(), frames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    audio_platform::useOfflineOutput();
    return BASS_Init(0, 44100, 0, nullptr, nullptr) != 0;
  }();
  if (!ready) return 0;
  const DWORD length = static_cast<DWORD>(size);
  bool isStream = true;
  DWORD channel = BASS_StreamCreateFile(TRUE, data, 0, length, 0);
  if (!channel) {
    isStream = false;
    channel = BASS_MusicLoad(TRUE, data, 0, length, BASS_MUSIC_RAMP, 0);
  }
  if (channel) {
    for (DWORD instrument = 1; instrument <= 4; ++instrument) {
      BASS_ChannelSetSync(channel, BASS_SYNC_MUSICINST, instrument | 0xFFFF0000u, ignoreHit, instrument);
    }
    BASS_ChannelPreBuf(channel);
    BASS_ChannelPlay(channel, FALSE);
    render(8192);
    BASS_ChannelSetPosition(channel, BASS_ChannelSeconds2Bytes(channel, 0.5f));
    render(2048);
    float bins[1024];
    BASS_ChannelGetData(channel, bins, BASS_DATA_FFT2048);
    if (isStream) {
      BASS_StreamFree(channel);
    } else {
      BASS_MusicFree(channel);
    }
  }
  if (PlaySoundW(data, nullptr, SND_ASYNC | SND_MEMORY, size)) render(2048);
  PlaySoundW(nullptr, nullptr, SND_ASYNC | SND_MEMORY, 0);
  return 0;
}
