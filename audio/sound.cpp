// One-shot sounds: a WAVE file of the store, read once and kept cached, played on the
// process's single sound voice.
#include "core/process_state.h"
#include "audio/music_natives.h"
#include "platform/audio/play_sound.h"
#include "store/rw_database.h"

void playSound(const std::string& name) {
  RwDataHandler_SoundWav handler;
  RwRawHandle sound;
  std::string missing;
  activeStore->load(name, handler, sound, 0, missing);
  if (sound) PlaySoundW(sound.get(), nullptr, SND_ASYNC | SND_MEMORY, activeStore->getSize(name));
}
