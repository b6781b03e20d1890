/*
 * Ties the music channel to the demo time: started() sets the demo time of the music's position 0,
 * and follow(), called each frame, seeks the channel and plays or pauses it to match.
 */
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
  // The channel plays only when audible and at or after the music's start; for example, start 5
  // and time 3 stay silent.
  const bool play = audible && demoTime >= start_;
  if (jumped) {
    // Hits and the spectrum of the old place would read as the new place's.
    for (SyncSlot& slot : musicState.syncSlots) slot.hitTime = 0;
    musicState.lastFftTime = 0;
  }
  // It seeks only after a jump or when play resumes; otherwise the channel keeps its own place.
  // For example, start 5 and time 12 seek to 7.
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

double musicSeconds() {
  const DWORD channel = musicState.musicChannel;
  if (channel == 0) return -1.0;
  const QWORD position = BASS_ChannelGetPosition(channel, BASS_POS_BYTE);
  const QWORD perSecond = BASS_ChannelSeconds2Bytes(channel, 1.0f);
  if (position == ~QWORD{0} || perSecond == 0 || perSecond == ~QWORD{0}) return -1.0;
  return static_cast<double>(position) / static_cast<double>(perSecond);
}
