// Script colours (four floats) to device colours: each channel is trunc(c × 255) with only its
// low 8 bits kept, packed alpha 31-24, red 23-16, green 15-8, blue 7-0.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/gfx/d3d9_types.h"

// trunc(c × 255) & 0xFF.  Negative values wrap as two's complement would; values that do not
// fit an integer at all (infinities, NaN) give 0.
inline DWORD colorChannelByte(float c) {
  const float scaled = c * 255.0f;
  if (!(std::fabs(scaled) < 2147483647.0f)) return 0;
  return static_cast<DWORD>(static_cast<int32_t>(scaled)) & 0xFF;
}

inline D3DCOLOR packColor(float a, float r, float g, float b) {
  return D3DCOLOR_ARGB(colorChannelByte(a), colorChannelByte(r), colorChannelByte(g),
                       colorChannelByte(b));
}
