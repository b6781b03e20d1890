// The millisecond clock on SDL's tick counter, or the app's virtual clock.  See clock.h.
#include "platform/shell/clock.h"

#include <SDL2/SDL.h>

namespace shell {

namespace {
bool virtualClockOn = false;
uint32_t virtualTime = 0;
}  // namespace

uint32_t timeGetTime() {
  if (virtualClockOn) return virtualTime;
  // Truncating the 64-bit tick count gives the original's wrap-around at 2^32 ms.
  return static_cast<uint32_t>(SDL_GetTicks64());
}

void setVirtualClock(bool on) { virtualClockOn = on; }
void setVirtualTimeMs(uint32_t milliseconds) { virtualTime = milliseconds; }

}  // namespace shell
