// What the device knows about each surface format: bytes per pixel or per 4x4 block, and
// from that the pitch and size of a level, plus which formats are depth or carry alpha.
// Used by resource creation and locking on both backends; no GL here.
#pragma once

#include <cstddef>

#include "platform/gfx/d3d9_constants.h"

namespace gfx {

struct FormatInfo {
  DWORD format = D3DFMT_UNKNOWN;
  UINT blockBytes = 0;   // bytes per pixel, or per block for compressed formats
  UINT blockWidth = 1;   // 4 for the DXT formats
  UINT blockHeight = 1;
  bool depth = false;
  bool stencil = false;
  bool alpha = false;    // has an alpha channel that blending can read
  bool supported = false;
};

FormatInfo formatInfo(D3DFORMAT format);

// Bytes of one row of pixels (or of 4x4 blocks) of a level `width` pixels wide.
UINT levelPitch(const FormatInfo& info, UINT width);
// Rows of pixels (or of blocks) in a level `height` pixels high.
UINT levelRows(const FormatInfo& info, UINT height);
size_t levelBytes(const FormatInfo& info, UINT width, UINT height);

// Size of mip level `level` of an edge of `size` pixels: halves each level, never below 1.
inline UINT mipSize(UINT size, UINT level) {
  UINT s = level >= 32 ? 0 : size >> level;
  return s ? s : 1;
}
// Levels of a full chain down to 1x1(x1).
UINT fullMipCount(UINT width, UINT height, UINT depth = 1);

}  // namespace gfx
