// The handle the music loader fills: an int32 cell holding the music channel (see
// music_loader.h), not owned by the handle; musicState frees it when the music stops.
#pragma once

#include "store/rw_smart_pointer.h"

using RwMusicHandle = RwSmartPointer<int, NullDestruct, TypeNameFunctor>;
