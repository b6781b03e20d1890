// JPEG pictures (baseline and progressive; grey, YCbCr, RGB, CMYK and YCCK) decoded by
// libjpeg-turbo into 32-bit ARGB words. libjpeg-turbo rather than stb_image: stb_image's JPEG
// reader runs its bit buffer past the end of a broken scan into shifts and sums the language
// leaves undefined, where libjpeg-turbo answers broken data with an error or a grey fill.
//
// Use:
//   if (isJpeg(bytes, size)) return decodeJpeg(bytes, size, picture);  // false: not readable
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/image/image_decoder.h"

// A start-of-picture marker, after any number of 0xFF fill bytes.
bool isJpeg(const uint8_t* bytes, size_t size);
// False for a picture libjpeg-turbo cannot read, one wider or taller than kMaxImageEdge, or one
// of more than 1,000 scans (a progressive picture of endless scans would decode for minutes).
bool decodeJpeg(const uint8_t* bytes, size_t size, ArgbImage& out);
