// The DDS pixel-format record and its mapping to and from D3DFORMAT codes, shared by the
// reader (which checks the rules in the original loader's order) and the writer.
#pragma once

#include <cstdint>

struct DdsPixelFormat {
  uint32_t flags = 0, fourCc = 0, bitCount = 0;
  uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
};

// D3DFMT_UNKNOWN (0) when no rule matches.
uint32_t formatFromPixelFormat(const DdsPixelFormat& pf);
// False for formats a DDS file cannot describe.
bool pixelFormatFromFormat(uint32_t format, DdsPixelFormat& pf);
