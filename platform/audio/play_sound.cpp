/*
 * Sends the operating system's one-shot sound call to the shared mixer's single sound voice. The
 * output is started first, so even a stop request reaches a running mixer.
 */
#include "platform/audio/play_sound.h"

#include "platform/audio/output.h"
#include "platform/audio/stream_decoder.h"

BOOL PlaySoundW(const void* sound, void* module, DWORD flags, size_t soundBytes) {
  audio_platform::startOutput();
  if (!sound) {
    audio_platform::theMixer().playSound(nullptr);
    return TRUE;
  }
  if (!(flags & SND_MEMORY)) return FALSE;
  // Only the two WAVE container forms decode here, whatever else libsndfile could read.
  auto wave = audio_platform::StreamDecoder::open(sound, soundBytes, audio_platform::StreamKinds::waveOnly);
  if (!wave) return FALSE;
  audio_platform::theMixer().playSound(std::move(wave));
  return TRUE;
}
