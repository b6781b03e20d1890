// The operating system's one-shot sound call, standing in for PlaySoundW with SND_MEMORY:
// plays an in-memory WAVE file on the process's single sound voice, independent of the music
// library (BASS_Stop and BASS_Free leave it alone).  A new sound replaces the one playing;
// a null sound stops it.  Undecodable data plays nothing and returns FALSE.
//
// `soundBytes` is this port's addition: the number of bytes that really are at `sound`,
// since a WAVE header may claim more than the file holds.  The bytes must stay valid while
// the sound plays.
//
//   PlaySoundW(bytes, NULL, SND_ASYNC | SND_MEMORY, size);
#pragma once

#include <cstddef>

#include "platform/gfx/d3d9_types.h"  // DWORD, BOOL

constexpr DWORD SND_SYNC = 0;
constexpr DWORD SND_ASYNC = 1;
constexpr DWORD SND_NODEFAULT = 2;
constexpr DWORD SND_MEMORY = 4;

// Sounds always play asynchronously; only SND_MEMORY sounds are offered.
BOOL PlaySoundW(const void* sound, void* module, DWORD flags, size_t soundBytes);
