// The music library the player was written against (BASS, its 2.3 interface), standing in
// for the part the player uses: one output, streams and tracker modules played from memory,
// pre-buffering, play, stop, seek, per-instrument hit callbacks and FFT magnitudes.
//
// Everything runs at 44,100 Hz stereo.  Streams are WAV, AIFF, Ogg Vorbis, FLAC and MP3
// (decoded by libsndfile, resampled to 44,100 Hz); modules are MOD, XM, IT, S3M, MTM, UMX and
// MO3 (rendered by libopenmpt).  Sync callbacks run on the output's thread at the moment the
// hit is heard.  A port-specific offline mode (offline_output.h) drives the same mixer from a
// virtual clock instead of a device.
//
// Use (what the music code does):
//   BASS_Init(1, 44100, 0, NULL, NULL);
//   DWORD channel = BASS_StreamCreateFile(TRUE, bytes, 0, size, 0);
//   if (!channel) channel = BASS_MusicLoad(TRUE, bytes, 0, size, BASS_MUSIC_RAMP, 0);
//   BASS_ChannelPreBuf(channel); BASS_ChannelPlay(channel, FALSE);
//   ... BASS_ChannelGetData(channel, floats1024, BASS_DATA_FFT2048) ...
//   BASS_Stop(); BASS_StreamFree(channel) / BASS_MusicFree(channel); BASS_Free();
// The bytes given to BASS_StreamCreateFile must outlive the stream; modules copy them.
//
// Not here: loading from file names (mem must be TRUE), order/row positions, DSP, effects,
// 3D, recording, any data kind of BASS_ChannelGetData but BASS_DATA_FFT2048.
#pragma once

#include <cstdint>

#include "platform/gfx/d3d9_types.h"  // DWORD, BOOL, TRUE, FALSE

using QWORD = uint64_t;
using HSTREAM = DWORD;
using HMUSIC = DWORD;
using HSYNC = DWORD;

// Called for each hit, with the note in the low word of `data` and the volume in the high word.
using SYNCPROC = void(HSYNC handle, DWORD channel, DWORD data, DWORD user);

// ---- error codes (BASS_ErrorGetCode) -------------------------------------------------------
constexpr int BASS_OK = 0;
constexpr int BASS_ERROR_MEM = 1;
constexpr int BASS_ERROR_FILEOPEN = 2;
constexpr int BASS_ERROR_DRIVER = 3;
constexpr int BASS_ERROR_HANDLE = 5;
constexpr int BASS_ERROR_FORMAT = 6;
constexpr int BASS_ERROR_POSITION = 7;
constexpr int BASS_ERROR_INIT = 8;
constexpr int BASS_ERROR_START = 9;
constexpr int BASS_ERROR_ALREADY = 14;
constexpr int BASS_ERROR_NOCHAN = 18;
constexpr int BASS_ERROR_ILLTYPE = 19;
constexpr int BASS_ERROR_ILLPARAM = 20;
constexpr int BASS_ERROR_DEVICE = 23;
constexpr int BASS_ERROR_FREQ = 25;
constexpr int BASS_ERROR_NOTAVAIL = 37;
constexpr int BASS_ERROR_FILEFORM = 41;
constexpr int BASS_ERROR_UNKNOWN = -1;

// ---- music flags (BASS_MusicLoad) ----------------------------------------------------------
constexpr DWORD BASS_SAMPLE_LOOP = 4;
constexpr DWORD BASS_MUSIC_LOOP = BASS_SAMPLE_LOOP;
constexpr DWORD BASS_MUSIC_RAMP = 0x200;    // volume ramping, as FastTracker 2 does it
constexpr DWORD BASS_MUSIC_RAMPS = 0x400;   // "sensitive" ramping
constexpr DWORD BASS_MUSIC_NONINTER = 0x10000;

// ---- channel data (BASS_ChannelGetData) ----------------------------------------------------
constexpr DWORD BASS_DATA_FFT2048 = 0x80000002;  // 1,024 float magnitudes

// ---- syncs (BASS_ChannelSetSync) -----------------------------------------------------------
constexpr DWORD BASS_SYNC_MUSICINST = 1;  // param: instrument (low word, 1 = first), note (high word, 0xFFFF = any)

BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* win, const void* dsguid);
BOOL BASS_Free();
BOOL BASS_Stop();
int BASS_ErrorGetCode();

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags);
HMUSIC BASS_MusicLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags, DWORD freq);
BOOL BASS_StreamFree(HSTREAM handle);
BOOL BASS_MusicFree(HMUSIC handle);

// `length` 0 renders the first playback buffer's worth.
BOOL BASS_ChannelPreBuf(DWORD handle, DWORD length = 0);
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
// Stops the channel where it is; BASS_ChannelPlay(handle, FALSE) goes on from there.
BOOL BASS_ChannelPause(DWORD handle);
// Positions are bytes of the channel's own format as 16-bit samples: a module 176,400 bytes
// per second, a 22,050 Hz mono stream 44,100.
QWORD BASS_ChannelSeconds2Bytes(DWORD handle, float pos);
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos);
// Where the channel is being mixed, in the bytes above (only the byte mode, BASS_POS_BYTE);
// ~0 (-1) when there is no such channel.
constexpr DWORD BASS_POS_BYTE = 0;
QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode);
// BASS_DATA_FFT2048: the 2,048 frames last heard, mixed to mono, Hann-windowed; 1,024 floats.
DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length);
HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC* proc, DWORD user);
