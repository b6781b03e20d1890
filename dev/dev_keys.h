// The authoring mode's keys, by name, and what each does to the transport.  The names are
// those of the command file's `key` command and of docs/dev-mode.md:
//   space          pause / resume            home           to 0
//   left, right    -1 s / +1 s               shift+left, shift+right   -10 s / +10 s
//   , .            one frame back / forward (while paused)
//   [ ]            loop range start / end here          l     looping on / off
//   - =            half / double speed (0.25x ... 4x)
//   1 ... 9        to the first ... ninth time tag, in order of time
//   f1             overlay shown / hidden
#pragma once

#include <map>
#include <string>

#include "dev/transport.h"

// The frame of the frame-step keys and of the headless frame clock.
inline constexpr double kDevFrameSeconds = 1.0 / 30.0;

enum class DevKey {
  none, pause, back, forward, backFar, forwardFar, home, frameBack, frameForward,
  loopStart, loopEnd, loop, slower, faster, tag1, tag9 = tag1 + 8, overlay
};

// DevKey::none for a name that is no key of the mode.
DevKey devKeyNamed(const std::string& name);

// Applies `key` to the transport; tag keys go to the tags of `tags` (name -> time) taken in
// order of time, and a key past the last tag does nothing.  Returns false for the overlay key,
// which the caller handles.
bool applyDevKey(DevKey key, DevTransport& transport, const std::map<std::string, float>& tags);
