// The offline output: instead of a device, the caller decides when time passes and gets the
// mix.  Used by the capture mode, so that music, hits and spectrum follow the virtual clock
// and come out the same on every run; also by tests.
//
//   useOfflineOutput();                 // before the first BASS_Init or PlaySoundW
//   renderOffline(stereo, frames, [](uint64_t frame) { /* clock to that frame's time */ });
//                                       // mixes the next frames; syncs of heard notes run
//
// Offline, a frame counts as heard as soon as it is mixed.  The sync callbacks stamp their
// hits with the clock; `beforeHit` gets each hit's frame (from the first frame of this call)
// just before its callbacks run, so the caller can set the clock to the moment the note
// starts rather than leave it at the end of the rendered span.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace audio_platform {

void useOfflineOutput();
void renderOffline(float* stereo, size_t frames,
                   const std::function<void(uint64_t frame)>& beforeHit = {});

}  // namespace audio_platform
