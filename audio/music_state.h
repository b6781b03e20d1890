// The process-wide music state: one piece of music at a time, its instrument sync table and
// its smoothed spectrum.  Everything but the three hit fields of a slot belongs to the main
// thread; those three are written by the sync callback on the music library's thread and
// read by the main thread without a lock (each is one aligned 32-bit word: a reader may pair
// a new time with the previous note, never see half a word).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

constexpr int kSyncSlotCount = 128;
constexpr int kSpectrumBins = 1024;

struct SyncSlot {
  std::atomic<uint32_t> hitTime{0};  // timeGetTime of the last hit, 0 = never hit
  int32_t instrument = 0;
  std::atomic<int32_t> note{0};
  std::atomic<int32_t> volume{0};
};

struct MusicState {
  bool audioInitialised = false;
  uint32_t musicChannel = 0;  // 0 = no music
  bool musicIsStream = false;
  std::unique_ptr<uint8_t[]> musicBuffer;  // the bytes a stream plays from; outlives the channel
  std::unique_ptr<int32_t> channelCell;    // the music handle's object, freed with the music
  SyncSlot syncSlots[kSyncSlotCount];
  int32_t syncCount = 0;
  float spectrum[kSpectrumBins] = {};
  float fftRaw[kSpectrumBins] = {};
  uint32_t lastFftTime = 0;  // 0 = never refreshed
};

extern MusicState musicState;
