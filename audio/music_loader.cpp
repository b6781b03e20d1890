/*
 * Turns a music file's bytes into the process's music channel. The bytes are copied into
 * musicState, tried as a stream and then as a tracker module. The channel is published both in
 * musicState and in an int32 cell that the handle's object points to.
 */
#include "audio/music_loader.h"

#include <cstring>

#include "audio/music_state.h"
#include "platform/audio/bass.h"

bool RwDataHandler_BassMusic::load(const void* data, uint32_t size, void*& object, std::string& error) {
  // The library reads the file from this memory, so the copy must stay alive in musicState until
  // the music stops.
  musicState.musicBuffer = std::make_unique<uint8_t[]>(size);
  if (size) std::memcpy(musicState.musicBuffer.get(), data, size);
  const uint8_t* buffer = musicState.musicBuffer.get();

  DWORD channel = BASS_StreamCreateFile(TRUE, buffer, 0, size, 0);
  if (channel) {
    musicState.musicIsStream = true;
  } else {
    // The module loader is tried only when the stream loader refuses the bytes; musicIsStream
    // records which one succeeded, so the matching free call is used later.
    channel = BASS_MusicLoad(TRUE, buffer, 0, size, BASS_MUSIC_RAMP, 0);
    if (!channel) {
      error = "BASS load error";
      return false;
    }
    musicState.musicIsStream = false;
  }
  // The handle's policy never frees its object, so the music state owns it.
  musicState.channelCell = std::make_unique<int32_t>(static_cast<int32_t>(channel));
  object = musicState.channelCell.get();
  musicState.musicChannel = channel;
  return true;
}
