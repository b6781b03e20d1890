// The device's format table.  See formats.h.
#include "platform/gfx/formats.h"

#include <algorithm>

namespace gfx {

// Builds the entry through one of three local builders (uncompressed pixels, 4x4 compressed
// blocks, depth) chosen by the switch; a format not listed comes back with supported false and
// blockBytes 0.
FormatInfo formatInfo(D3DFORMAT format) {
  auto plain = [format](UINT bytes, bool alpha) {
    FormatInfo info;
    info.format = format;
    info.blockBytes = bytes;
    info.alpha = alpha;
    info.supported = true;
    return info;
  };
  // Every DXT format reports alpha, DXT1 included, and one block covers 4x4 pixels, so a 4x4 DXT1
  // level is a single 8-byte block.
  auto block = [format](UINT bytes) {
    FormatInfo info;
    info.format = format;
    info.blockBytes = bytes;
    info.blockWidth = info.blockHeight = 4;
    info.alpha = true;
    info.supported = true;
    return info;
  };
  // Depth formats never set alpha; `stencil` marks the ones that also carry a stencil part.
  auto depth = [format](UINT bytes, bool stencil) {
    FormatInfo info;
    info.format = format;
    info.blockBytes = bytes;
    info.depth = true;
    info.stencil = stencil;
    info.supported = true;
    return info;
  };
  switch (format) {
    case D3DFMT_A8R8G8B8: return plain(4, true);
    case D3DFMT_X8R8G8B8: return plain(4, false);
    case D3DFMT_A8B8G8R8: return plain(4, true);
    case D3DFMT_X8B8G8R8: return plain(4, false);
    case D3DFMT_R5G6B5: return plain(2, false);
    case D3DFMT_X1R5G5B5: return plain(2, false);
    case D3DFMT_A1R5G5B5: return plain(2, true);
    case D3DFMT_A4R4G4B4: return plain(2, true);
    case D3DFMT_L8: return plain(1, false);
    case D3DFMT_A8: return plain(1, true);
    case D3DFMT_A8L8: return plain(2, true);
    case D3DFMT_L16: return plain(2, false);
    case D3DFMT_G16R16: return plain(4, false);
    case D3DFMT_A16B16G16R16: return plain(8, true);
    case D3DFMT_A2R10G10B10: return plain(4, true);
    case D3DFMT_A2B10G10R10: return plain(4, true);
    case D3DFMT_R16F: return plain(2, false);
    case D3DFMT_G16R16F: return plain(4, false);
    case D3DFMT_A16B16G16R16F: return plain(8, true);
    case D3DFMT_R32F: return plain(4, false);
    case D3DFMT_G32R32F: return plain(8, false);
    case D3DFMT_A32B32G32R32F: return plain(16, true);
    case D3DFMT_DXT1: return block(8);
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return block(16);
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE: return depth(2, false);
    case D3DFMT_D24X8:
    case D3DFMT_D32: return depth(4, false);
    case D3DFMT_D24S8:
    case D3DFMT_D24FS8: return depth(4, true);
    default: {
      FormatInfo info;
      info.format = format;
      return info;
    }
  }
}

// Rounds the width up to whole blocks and keeps at least one: a 10-pixel DXT5 row is (10 + 3) / 4
// = 3 blocks of 16 bytes, 48 bytes, and a width of 0 still gives one block.
UINT levelPitch(const FormatInfo& info, UINT width) {
  return info.blockBytes * std::max(1u, (width + info.blockWidth - 1) / info.blockWidth);
}

// Same rounding for rows: a 10-pixel-high DXT level has 3 block rows, an uncompressed one 10.
UINT levelRows(const FormatInfo& info, UINT height) {
  return std::max(1u, (height + info.blockHeight - 1) / info.blockHeight);
}

// Widened to size_t before the multiply so a large level is not computed in UINT.
size_t levelBytes(const FormatInfo& info, UINT width, UINT height) {
  return size_t(levelPitch(info, width)) * levelRows(info, height);
}

// Counts halvings of the largest edge down to 1: for 256x128 the edge runs 256, 128, ..., 1,
// giving 9 levels. The 1u in the max makes an all-zero size give 1 level.
UINT fullMipCount(UINT width, UINT height, UINT depth) {
  UINT largest = std::max({width, height, depth, 1u});
  UINT levels = 1;
  while (largest > 1) {
    largest >>= 1;
    ++levels;
  }
  return levels;
}

}  // namespace gfx
