// One table of mask rules and one of FourCC codes serve both directions, so what the writer
// produces is always what the reader accepts.
#include "platform/image/dds_pixel_format.h"

#include <initializer_list>

#include "platform/gfx/d3d9_constants.h"
#include "platform/image/dds_layout.h"

namespace {

struct MaskRule {
  uint32_t flags, bits, r, g, b, a, format;
};

// Checked in this order; alpha masks count only with DDPF_ALPHAPIXELS.
constexpr MaskRule kMaskRules[] = {
    {DDPF_RGB, 8, 0xE0, 0x1C, 0x03, 0, D3DFMT_R3G3B2},
    {DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0, D3DFMT_R5G6B5},
    {DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, D3DFMT_A1R5G5B5},
    {DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F, 0, D3DFMT_X1R5G5B5},
    {DDPF_RGB, 16, 0x0F00, 0x00F0, 0x000F, 0xF000, D3DFMT_A4R4G4B4},
    {DDPF_RGB, 16, 0x0F00, 0x00F0, 0x000F, 0, D3DFMT_X4R4G4B4},
    {DDPF_RGB, 16, 0x00E0, 0x001C, 0x0003, 0xFF00, D3DFMT_A8R3G3B2},
    {DDPF_RGB, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0, D3DFMT_R8G8B8},
    {DDPF_RGB, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, D3DFMT_A8R8G8B8},
    {DDPF_RGB, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, D3DFMT_X8R8G8B8},
    {DDPF_RGB, 32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000, D3DFMT_A2B10G10R10},
    {DDPF_RGB, 32, 0x000003FF, 0x000FFC00, 0x3FF00000, 0xC0000000, D3DFMT_A2R10G10B10},
    {DDPF_RGB, 32, 0x0000FFFF, 0xFFFF0000, 0, 0, D3DFMT_G16R16},
    {DDPF_RGB, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, D3DFMT_A8B8G8R8},
    {DDPF_RGB, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0, D3DFMT_X8B8G8R8},
    {DDPF_LUMINANCE, 8, 0xFF, 0, 0, 0, D3DFMT_L8},
    {DDPF_LUMINANCE, 8, 0x0F, 0, 0, 0xF0, D3DFMT_A4L4},
    {DDPF_LUMINANCE, 16, 0xFFFF, 0, 0, 0, D3DFMT_L16},
    {DDPF_LUMINANCE, 16, 0x00FF, 0, 0, 0xFF00, D3DFMT_A8L8},
    {DDPF_ALPHA, 8, 0, 0, 0, 0xFF, D3DFMT_A8},
    {DDPF_BUMPDUDV, 16, 0x00FF, 0xFF00, 0, 0, D3DFMT_V8U8},
    {DDPF_BUMPDUDV, 32, 0x0000FFFF, 0xFFFF0000, 0, 0, D3DFMT_V16U16},
};

constexpr uint32_t kFourCcFormats[] = {
    D3DFMT_UYVY, D3DFMT_YUY2, D3DFMT_R8G8_B8G8, D3DFMT_G8R8_G8B8, D3DFMT_DXT1,
    D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5, D3DFMT_R16F,
    D3DFMT_G16R16F, D3DFMT_A16B16G16R16F, D3DFMT_R32F, D3DFMT_G32R32F, D3DFMT_A32B32G32R32F};

// The family flag that decides which rules apply; FourCC wins, then RGB, luminance, alpha, bump.
uint32_t familyOf(uint32_t flags) {
  for (uint32_t family : {DDPF_FOURCC, DDPF_RGB, DDPF_LUMINANCE, DDPF_ALPHA, DDPF_BUMPDUDV})
    if (flags & family) return family;
  return 0;
}

}  // namespace

uint32_t formatFromPixelFormat(const DdsPixelFormat& pf) {
  const uint32_t family = familyOf(pf.flags);
  if (family == DDPF_FOURCC) {
    for (uint32_t known : kFourCcFormats)
      if (pf.fourCc == known) return known;
    return D3DFMT_UNKNOWN;
  }
  const bool hasAlpha = pf.flags & DDPF_ALPHAPIXELS;
  uint32_t byMasks = D3DFMT_UNKNOWN;  // a luminance rule matched by its masks alone
  for (const MaskRule& rule : kMaskRules) {
    if (rule.flags != family || rule.bits != pf.bitCount) continue;
    if (family == DDPF_ALPHA) {
      if (rule.a == pf.aMask) return rule.format;
      continue;
    }
    if (rule.r != pf.rMask || rule.g != pf.gMask || rule.b != pf.bMask) continue;
    if (family == DDPF_BUMPDUDV) return rule.format;
    if (hasAlpha ? rule.a == pf.aMask : rule.a == 0) return rule.format;
    if (family == DDPF_LUMINANCE && rule.a == pf.aMask) byMasks = rule.format;
  }
  // Some tools write luminance with alpha without the alpha-pixels flag; the masks still say
  // what the file holds.
  return byMasks;
}

bool pixelFormatFromFormat(uint32_t format, DdsPixelFormat& pf) {
  pf = DdsPixelFormat{};
  for (uint32_t known : kFourCcFormats) {
    if (known != format) continue;
    pf.flags = DDPF_FOURCC;
    pf.fourCc = format;
    return true;
  }
  for (const MaskRule& rule : kMaskRules) {
    if (rule.format != format) continue;
    pf.flags = rule.flags | (rule.a != 0 && rule.flags != DDPF_ALPHA ? DDPF_ALPHAPIXELS : 0);
    pf.bitCount = rule.bits;
    pf.rMask = rule.r;
    pf.gMask = rule.g;
    pf.bMask = rule.b;
    pf.aMask = rule.a;
    return true;
  }
  return false;
}
