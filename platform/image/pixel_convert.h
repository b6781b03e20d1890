// Turns one slice of pixels stored in a device format into 0xAARRGGBB words.  Covers the 8-bit-per-channel-or-less formats, luminance and alpha formats and
// the DXT1-5 blocks (decoded by the block rules of the compressed formats; DXT2 and DXT4 keep
// their premultiplied colours).  Float, bump, 10-bit and packed-YUV formats are not converted.
//
// Use:
//   std::vector<uint32_t> argb(w * h);
//   if (convertToArgb(D3DFMT_DXT1, bytes, rowPitch, w, h, argb.data())) { ... }
#pragma once

#include <cstddef>
#include <cstdint>

bool canConvertToArgb(uint32_t format);

// `rowPitch` is the byte distance between rows (rows of 4×4 blocks for DXT).  `source` must hold
// the whole slice: rowPitch × rows (block rows for DXT).
bool convertToArgb(uint32_t format, const uint8_t* source, size_t rowPitch, uint32_t width,
                   uint32_t height, uint32_t* destination);

// Decodes one DXT block (8 bytes for DXT1, 16 for DXT2-5) into 16 words, row by row.
void decodeDxtBlock(uint32_t format, const uint8_t* block, uint32_t texels[16]);
