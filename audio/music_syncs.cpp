// Instrument syncs: the slots scripts register and the callback that stamps each hit.
#include "audio/music_natives.h"
#include "audio/music_state.h"
#include "platform/audio/bass.h"
#include "platform/shell/clock.h"

namespace {

// The high word of the sync parameter, 0xFFFF, is placed beside the instrument number in the low
// word so the sync fires on any note of that instrument.
constexpr DWORD kEveryNote = 0xFFFFu << 16;

// Runs on the music library's thread.
void syncCallback(HSYNC, DWORD, DWORD data, DWORD user) {
  // The user value is the slot index given at registration, so an index at or past the table's end
  // is dropped rather than written outside syncSlots.
  if (user >= static_cast<DWORD>(kSyncSlotCount)) return;
  SyncSlot& slot = musicState.syncSlots[user];
  // The low 16 bits of data become the note and the bits above become the volume.
  slot.hitTime.store(timeGetTime(), std::memory_order_relaxed);
  slot.note.store(static_cast<int32_t>(data & 0xFFFF), std::memory_order_relaxed);
  slot.volume.store(static_cast<int32_t>(data >> 16), std::memory_order_relaxed);
}

// Searches only the registered slots [0, syncCount) and returns the first with this instrument, or
// null when none matches.
SyncSlot* findSlot(int instrument) {
  for (int i = 0; i < musicState.syncCount; ++i) {
    if (musicState.syncSlots[i].instrument == instrument) return &musicState.syncSlots[i];
  }
  return nullptr;
}

}  // namespace

// Does nothing without music, for an instrument already registered, or when all 128 slots are
// taken; syncCount grows only after the sync is set, so findSlot sees the slot once it is wired.
void musicSyncChannel(int instrument) {
  if (musicState.musicChannel == 0 || findSlot(instrument)) return;
  if (musicState.syncCount == kSyncSlotCount) return;
  const int index = musicState.syncCount;
  // The slot is ready before the first hit can reach it.
  SyncSlot& slot = musicState.syncSlots[index];
  // A zero hitTime makes musicChannelGetinfo answer 0 until the callback stamps a real hit.
  slot.hitTime = 0;
  slot.instrument = instrument;
  slot.note = 0;
  slot.volume = 0;
  BASS_ChannelSetSync(musicState.musicChannel, BASS_SYNC_MUSICINST,
                      (static_cast<DWORD>(instrument) & 0xFFFF) | kEveryNote, syncCallback,
                      static_cast<DWORD>(index));
  ++musicState.syncCount;
}

// Returns 0 and leaves the three outputs untouched for an unregistered or never-hit instrument;
// otherwise it fills them and returns 1.
int musicChannelGetinfo(const int& instrument, float& elapsed, float& note, float& volume) {
  const SyncSlot* slot = findSlot(instrument);
  if (!slot) return 0;
  const uint32_t hitTime = slot->hitTime.load(std::memory_order_relaxed);
  if (hitTime == 0) return 0;
  // Unsigned subtraction stays right across the millisecond counter's wrap: a hit at 4294967196
  // read at 100 gives 200 ms, so elapsed is 0.2.
  elapsed = static_cast<float>(static_cast<uint32_t>(timeGetTime() - hitTime) / 1000.0);
  note = static_cast<float>(slot->note.load(std::memory_order_relaxed));
  volume = static_cast<float>(slot->volume.load(std::memory_order_relaxed));
  return 1;
}
