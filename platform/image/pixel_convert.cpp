// Per-format conversions.  Channels narrower than 8 bits are widened by repeating their high
// bits (5-bit 31 → 255, 4-bit 15 → 255), so the extremes stay exact.
#include "platform/image/pixel_convert.h"

#include "platform/gfx/d3d9_constants.h"

namespace {

// Shifts the value to the top of a byte, then ORs in copies shifted down until all 8 bits are
// filled. Example: 5-bit 22 (10110) → 176, then 176 | 5 = 181. A 1-bit value is mapped directly to
// 0 or 255.
uint32_t widen(uint32_t value, int bits) {
  if (bits == 8) return value;
  if (bits == 1) return value ? 255 : 0;
  uint32_t result = value << (8 - bits);
  for (int filled = bits; filled < 8; filled += bits) result |= result >> filled;
  return result & 0xFF;
}

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Both reads are little-endian.
uint32_t read16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t read32(const uint8_t* p) { return read16(p) | read16(p + 2) << 16; }

// A 16-bit 5:6:5 colour as 8-bit channels.
void rgb565(uint32_t c, uint32_t rgb[3]) {
  rgb[0] = widen(c >> 11 & 31, 5);
  rgb[1] = widen(c >> 5 & 63, 6);
  rgb[2] = widen(c & 31, 5);
}

// A colour block holds two 5:6:5 endpoints, then 32 bits of 2-bit indices, texel 0 in the lowest
// bits, row by row. Example, four-colour mode with red endpoints 255 and 0: index 2 is (510 + 0 +
// 1) / 3 = 170, index 3 is (255 + 0 + 1) / 3 = 85.
void decodeColorBlock(const uint8_t* block, bool allowThreeColor, uint32_t texels[16]) {
  const uint32_t c0 = read16(block), c1 = read16(block + 2);
  uint32_t palette[4][3];
  rgb565(c0, palette[0]);
  rgb565(c1, palette[1]);
  // Three-colour mode applies only when allowed (DXT1) and c0 <= c1. Then index 2 is the midpoint
  // and index 3 is transparent black.
  const bool fourColor = !allowThreeColor || c0 > c1;
  uint32_t alpha3 = 255;
  for (int ch = 0; ch < 3; ++ch) {
    if (fourColor) {
      palette[2][ch] = (2 * palette[0][ch] + palette[1][ch] + 1) / 3;
      palette[3][ch] = (palette[0][ch] + 2 * palette[1][ch] + 1) / 3;
    } else {
      palette[2][ch] = (palette[0][ch] + palette[1][ch]) / 2;
      palette[3][ch] = 0;
      alpha3 = 0;
    }
  }
  const uint32_t indices = read32(block + 4);
  for (int i = 0; i < 16; ++i) {
    const uint32_t index = indices >> (2 * i) & 3;
    const uint32_t a = index == 3 ? alpha3 : 255;
    texels[i] = argb(a, palette[index][0], palette[index][1], palette[index][2]);
  }
}

// DXT2/3 alpha is 8 bytes of 4-bit values, low nibble first. Example: byte 0xF0 gives texel 0
// alpha 0 and texel 1 alpha 255.
void applyExplicitAlpha(const uint8_t* block, uint32_t texels[16]) {
  for (int i = 0; i < 16; ++i) {
    const uint32_t a = (block[i / 2] >> (4 * (i & 1))) & 15;
    texels[i] = (texels[i] & 0x00FFFFFF) | widen(a, 4) << 24;
  }
}

// DXT4/5 alpha is two endpoint bytes, then 48 bits of 3-bit indices. If a0 > a1 there are six
// interpolated steps; otherwise there are four, plus fixed 0 and 255. Example: a0 = 255, a1 = 0
// gives palette[2] = 6 × 255 / 7 = 218.
void applyInterpolatedAlpha(const uint8_t* block, uint32_t texels[16]) {
  const uint32_t a0 = block[0], a1 = block[1];
  uint32_t palette[8] = {a0, a1};
  if (a0 > a1) {
    for (uint32_t i = 1; i <= 6; ++i) palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
  } else {
    for (uint32_t i = 1; i <= 4; ++i) palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
    palette[6] = 0;
    palette[7] = 255;
  }
  uint64_t bits = 0;
  // Gathering the 6 bytes into one 64-bit word lets indices that cross byte boundaries be read
  // with a single shift.
  for (int i = 0; i < 6; ++i) bits |= uint64_t{block[2 + i]} << (8 * i);
  for (int i = 0; i < 16; ++i) {
    const uint32_t index = bits >> (3 * i) & 7;
    texels[i] = (texels[i] & 0x00FFFFFF) | palette[index] << 24;
  }
}

bool isDxt(uint32_t format) {
  return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 ||
         format == D3DFMT_DXT4 || format == D3DFMT_DXT5;
}

// One pixel of a plain format; `p` points at its first byte.
uint32_t plainPixel(uint32_t format, const uint8_t* p) {
  switch (format) {
    case D3DFMT_A8R8G8B8: return read32(p);
    case D3DFMT_X8R8G8B8: return read32(p) | 0xFF000000;
    // Red sits in the low byte here, so red and blue swap places to form ARGB.
    case D3DFMT_A8B8G8R8: { const uint32_t v = read32(p);
      return argb(v >> 24, v & 255, v >> 8 & 255, v >> 16 & 255); }
    case D3DFMT_X8B8G8R8: { const uint32_t v = read32(p);
      return argb(255, v & 255, v >> 8 & 255, v >> 16 & 255); }
    // The three bytes lie in memory as blue, green, red.
    case D3DFMT_R8G8B8: return argb(255, p[2], p[1], p[0]);
    case D3DFMT_R5G6B5: { uint32_t c[3]; rgb565(read16(p), c); return argb(255, c[0], c[1], c[2]); }
    case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: { const uint32_t v = read16(p);
      const uint32_t a = format == D3DFMT_A1R5G5B5 ? widen(v >> 15, 1) : 255;
      return argb(a, widen(v >> 10 & 31, 5), widen(v >> 5 & 31, 5), widen(v & 31, 5)); }
    case D3DFMT_X4R4G4B4: case D3DFMT_A4R4G4B4: { const uint32_t v = read16(p);
      const uint32_t a = format == D3DFMT_A4R4G4B4 ? widen(v >> 12, 4) : 255;
      return argb(a, widen(v >> 8 & 15, 4), widen(v >> 4 & 15, 4), widen(v & 15, 4)); }
    case D3DFMT_R3G3B2:
      return argb(255, widen(p[0] >> 5, 3), widen(p[0] >> 2 & 7, 3), widen(p[0] & 3, 2));
    case D3DFMT_A8R3G3B2:
      return argb(p[1], widen(p[0] >> 5, 3), widen(p[0] >> 2 & 7, 3), widen(p[0] & 3, 2));
    case D3DFMT_L8: return argb(255, p[0], p[0], p[0]);
    case D3DFMT_A8: return argb(p[0], 0, 0, 0);
    case D3DFMT_A8L8: return argb(p[1], p[0], p[0], p[0]);
    case D3DFMT_A4L4: { const uint32_t l = widen(p[0] & 15, 4);
      return argb(widen(p[0] >> 4, 4), l, l, l); }
    // Only the high byte of the 16-bit luminance is kept.
    case D3DFMT_L16: { const uint32_t l = read16(p) >> 8; return argb(255, l, l, l); }
    default: return 0;
  }
}

// Bytes per pixel of each plain format. 0 marks a format that is not converted, which
// canConvertToArgb and convertToArgb both test.
uint32_t plainBytes(uint32_t format) {
  switch (format) {
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_A8B8G8R8: case D3DFMT_X8B8G8R8:
      return 4;
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_X4R4G4B4:
    case D3DFMT_A4R4G4B4: case D3DFMT_A8R3G3B2: case D3DFMT_A8L8: case D3DFMT_L16:
      return 2;
    case D3DFMT_R3G3B2: case D3DFMT_L8: case D3DFMT_A8: case D3DFMT_A4L4: return 1;
    default: return 0;
  }
}

}  // namespace

bool canConvertToArgb(uint32_t format) { return isDxt(format) || plainBytes(format) != 0; }

// DXT1 is an 8-byte colour block that allows three-colour mode. DXT2-5 store 8 alpha bytes first
// and the colour block at offset 8, always in four-colour mode.
void decodeDxtBlock(uint32_t format, const uint8_t* block, uint32_t texels[16]) {
  if (format == D3DFMT_DXT1) {
    decodeColorBlock(block, true, texels);
    return;
  }
  decodeColorBlock(block + 8, false, texels);
  if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3)
    applyExplicitAlpha(block, texels);
  else
    applyInterpolatedAlpha(block, texels);
}

bool convertToArgb(uint32_t format, const uint8_t* source, size_t rowPitch, uint32_t width,
                   uint32_t height, uint32_t* destination) {
  if (isDxt(format)) {
    // Blocks at the right and bottom edges are decoded whole, but only texels inside width ×
    // height are copied. Example: 6 × 6 uses 2 × 2 blocks, and the second block column writes 2
    // columns.
    const size_t blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
    for (uint32_t by = 0; by < (height + 3) / 4; ++by) {
      for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
        uint32_t texels[16];
        // rowPitch steps one row of blocks, not one row of pixels.
        decodeDxtBlock(format, source + by * rowPitch + bx * blockBytes, texels);
        for (uint32_t ty = 0; ty < 4 && by * 4 + ty < height; ++ty)
          for (uint32_t tx = 0; tx < 4 && bx * 4 + tx < width; ++tx)
            destination[(by * 4 + ty) * size_t{width} + bx * 4 + tx] = texels[ty * 4 + tx];
      }
    }
    return true;
  }
  const uint32_t bytes = plainBytes(format);
  if (bytes == 0) return false;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      destination[y * size_t{width} + x] = plainPixel(format, source + y * rowPitch + x * bytes);
  return true;
}
