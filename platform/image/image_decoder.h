// Decodes the picture formats textures are made from (JPG, PNG, TGA, BMP, GIF, PSD, HDR) into
// 32-bit ARGB words, rows top to bottom.  DDS files are not handled here: dds_reader.h reads them.
// HDR pictures arrive tone-mapped to 8 bits per channel.  Uncompressed pictures (TGA, BMP, PNM,
// PSD) and run-length TGA and PSD pictures whose data ends before their last pixel are refused,
// as are binary PNM pictures of 16-bit samples.
//
// Use:
//   ArgbImage picture;
//   if (!decodeImage(bytes, size, picture)) { /* not a picture, or larger than kMaxImageEdge */ }
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A picture of packed 0xAARRGGBB words, width × height, rows top to bottom, no padding.
struct ArgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Pictures wider or taller than this are refused: no texture of the device can hold them.
constexpr int kMaxImageEdge = 8192;

bool decodeImage(const void* data, size_t size, ArgbImage& out);
