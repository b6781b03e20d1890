// The colour the timeline clears the back buffer with when each frame's scene begins.  Scripts
// change it with setClearColor; it stays until changed again.  Dark blue until then.
#pragma once

#include <cstdint>

struct ClearColor {
  int32_t red = 0;
  int32_t green = 0;
  int32_t blue = 64;
};

extern ClearColor demoClearColor;
