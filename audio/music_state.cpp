/*
 * Defines the one process-wide MusicState that the header declares extern.
 */
#include "audio/music_state.h"

MusicState musicState;
