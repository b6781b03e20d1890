// Starting, stopping and seeking the one piece of music.
#include <cstdio>

#include "core/fatal.h"
#include "core/process_state.h"
#include "audio/music_natives.h"
#include "audio/music_state.h"
#include "audio/music_loader.h"
#include "platform/audio/bass.h"
#include "store/rw_database.h"
#include "core/timeline_values.h"

namespace {

// Frees the channel with the call that matches its kind, releases the buffer and the cell, and
// shuts the library down. It also clears every used sync slot, so the next start begins again from
// BASS_Init.
void stopTheMusic() {
  BASS_Stop();
  if (musicState.musicIsStream) {
    BASS_StreamFree(musicState.musicChannel);
  } else {
    BASS_MusicFree(musicState.musicChannel);
  }
  musicState.musicBuffer.reset();
  musicState.channelCell.reset();
  musicState.musicChannel = 0;
  BASS_Free();
  musicState.audioInitialised = false;
  for (int i = 0; i < musicState.syncCount; ++i) {
    SyncSlot& slot = musicState.syncSlots[i];
    slot.hitTime = 0;
    slot.instrument = 0;
    slot.note = 0;
    slot.volume = 0;
  }
  musicState.syncCount = 0;
}

}  // namespace

void startMusic(const std::string& name) {
  // Read before any stop or load work, so the restored time ignores the loading delay.
  const float startSceneTime = sceneTime;
  if (musicState.musicChannel != 0) stopTheMusic();
  if (!musicState.audioInitialised) {
    // A failed init just returns without music; audioInitialised stays false, so the next start
    // tries again.
    if (!BASS_Init(1, 44100, 0, nullptr, nullptr)) return;
    musicState.audioInitialised = true;
  }

  RwDataHandler_BassMusic handler;
  RwMusicHandle channel;
  std::string missing;
  activeStore->load(name, handler, channel, LOAD_UNIQUE, missing);
  // Failure is judged by the missing list, not by the load's return value.
  if (!missing.empty()) {
    std::string message = "Error loading music (" + name + ") - Abort";
    scriptFatalError(message.c_str());
    return;  // the authoring mode plays on without music
  }
  if (!BASS_ChannelPreBuf(musicState.musicChannel)) {
    scriptFatalError("Error BASS prebuf");
    return;
  }
  BASS_ChannelPlay(musicState.musicChannel, FALSE);

  // Demo time goes on from the moment of the call, however long the loading took.
  sceneTime = startSceneTime;
  // The frame loop takes this flag as a request to restart its clock from demoSceneTime.
  clockRestartRequested = true;
}

void stopMusic() {
  if (musicState.musicChannel != 0) stopTheMusic();
}

void seekMusic(float seconds) {
  // Without a channel the seek is ignored; otherwise the seconds are converted to a byte position
  // of this channel.
  if (musicState.musicChannel == 0) return;
  const DWORD channel = musicState.musicChannel;
  if (!BASS_ChannelSetPosition(channel, BASS_ChannelSeconds2Bytes(channel, seconds))) {
    std::printf(" error %d\n", BASS_ErrorGetCode());
  }
}
