// The process's one mixer and what drives it: SDL's audio device (44,100 Hz stereo float,
// 1,024-frame callbacks), or, when no device opens, a thread that mixes at real-time pace
// into nothing, so music time, syncs and spectrum go on without sound.  Offline mode
// (offline_output.h) starts neither.  The output, once started, lives until the process ends.
#pragma once

#include "platform/audio/mixer.h"

namespace audio_platform {

Mixer& theMixer();
// Starts the output the first time; later calls do nothing.
void startOutput();

}  // namespace audio_platform
