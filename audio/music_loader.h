// The data handler of music files: makes the process's music channel (a stream, else a
// tracker module) from a copy of the file's bytes.  The object it builds is an int32 cell
// holding the channel, for an RwMusicHandle; the cell and the channel are published in
// musicState, which frees the cell when the music stops.
// The music library must be initialised before the load.
#pragma once

#include "store/rw_data_handler.h"
#include "audio/music_handle.h"

class RwDataHandler_BassMusic : public RwDataHandler {
 public:
  bool load(const void* data, uint32_t size, void*& object, std::string& error) override;
};
