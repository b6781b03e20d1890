// The demo clock of the frame loop: a start instant `t0` in the 32-bit milliseconds of
// timeGetTime and the demo time derived from it.  The arithmetic is kept apart so that the
// wrap of the 32-bit counter and the clock restart of the music start can be checked alone.
//
//   DemoClock clock;
//   clock.start(timeGetTime());
//   float t = clock.demoTime(timeGetTime());              // seconds since start
//   clock.restart(timeGetTime(), sceneTime);              // next frame continues at sceneTime
#pragma once

#include <cmath>
#include <cstdint>

struct DemoClock {
  uint32_t t0 = 0;

  void start(uint32_t now) { t0 = now; }

  // (now − t0) in unsigned 32-bit arithmetic, taken as signed, over 1000.0 in double.
  float demoTime(uint32_t now) const {
    return static_cast<float>(static_cast<int32_t>(now - t0) / 1000.0);
  }

  // Moves t0 so that `now` reads as `sceneTime` (truncated to whole milliseconds).
  // A time beyond the int32 range of milliseconds (or not a number) would make the
  // conversion undefined; it is clamped instead.
  void restart(uint32_t now, float sceneTime) {
    double milliseconds = std::trunc(sceneTime * 1000.0);
    if (!(milliseconds == milliseconds)) milliseconds = 0.0;
    if (milliseconds > INT32_MAX) milliseconds = INT32_MAX;
    if (milliseconds < INT32_MIN) milliseconds = INT32_MIN;
    t0 = now - static_cast<uint32_t>(static_cast<int32_t>(milliseconds));
  }
};
