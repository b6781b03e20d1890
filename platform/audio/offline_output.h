// The offline output: instead of a device, the caller decides when time passes and gets the
// mix.  Used by the capture mode, so that music, hits and spectrum follow the virtual clock
// and come out the same on every run; also by tests.
//
//   useOfflineOutput();                 // before the first BASS_Init or PlaySoundW
//   renderOffline(stereo, frames);      // mixes the next frames; syncs of heard notes run
//
// Offline, a frame counts as heard as soon as it is mixed.
#pragma once

#include <cstddef>

namespace audio_platform {

void useOfflineOutput();
void renderOffline(float* stereo, size_t frames);

}  // namespace audio_platform
