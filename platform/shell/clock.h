// The millisecond clock, standing in for timeGetTime: unsigned 32-bit milliseconds since an
// arbitrary start that wrap after about 49.7 days, so callers subtract in unsigned
// arithmetic.  For offline capture the app switches it to a virtual clock that it advances
// itself (the same frames on every run).
#pragma once

#include <cstdint>

namespace shell {

uint32_t timeGetTime();

// While on, timeGetTime returns exactly the last value given to setVirtualTimeMs.
void setVirtualClock(bool on);
void setVirtualTimeMs(uint32_t milliseconds);

}  // namespace shell

using shell::timeGetTime;
