#include "dev/music_follow.h"

#include "audio/music_natives.h"
#include "audio/music_state.h"
#include "platform/audio/bass.h"

void MusicFollow::started(double demoTime) {
  start_ = demoTime;
  playing_ = true;
}

void MusicFollow::follow(double demoTime, bool audible, bool jumped) {
  const DWORD channel = musicState.musicChannel;
  if (channel == 0) return;
  const bool play = audible && demoTime >= start_;
  if (jumped) {
    // Hits and the spectrum of the old place would read as the new place's.
    for (SyncSlot& slot : musicState.syncSlots) slot.hitTime = 0;
    musicState.lastFftTime = 0;
  }
  if (play && (jumped || !playing_)) seekMusic(static_cast<float>(demoTime - start_));
  if (play != playing_) {
    if (play) {
      BASS_ChannelPlay(channel, FALSE);
    } else {
      BASS_ChannelPause(channel);
    }
    playing_ = play;
  }
}
