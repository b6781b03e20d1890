// The data handler of music files: makes the process's music channel (a stream, else a
// tracker module) from a copy of the file's bytes.  The object it builds is an int32 cell
// holding the channel, for an RwMusicHandle; the cell and the channel are published in
// musicState, which frees the cell when the music stops.
// The music library must be initialised before the load.
#pragma once

#include "store/rw_data_handler.h"
#include "store/rw_smart_pointer.h"

using RwMusicHandle = RwSmartPointer<int, NullDestruct, TypeNameFunctor>;

class RwDataHandler_BassMusic : public RwDataHandler {
 public:
  bool load(const void* data, uint32_t size, void*& object, std::string& error) override;
  bool toBytes(const void* object, uint32_t size, void*& outData, uint32_t& outSize,
               std::string& error) override;
};
