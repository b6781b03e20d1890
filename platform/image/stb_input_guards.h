// Pictures that stb_image would read out of bounds, overflow on or read forever, found before it
// reads them.  Each check is false for such a picture; anything else, valid or broken, is left
// to stb_image, which reports what it cannot read.
//
// Use:
//   if (!stbReadsHeaderSafely(bytes, size)) return false;           // before stbi_info
//   ... stbi_info_from_memory(bytes, size, &width, &height, ...) ...
//   if (!stbReadsPixelsSafely(bytes, size, width, height)) return false;  // before stbi_load
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

bool stbReadsHeaderSafely(const uint8_t* bytes, size_t size);
bool stbReadsPixelsSafely(const uint8_t* bytes, size_t size, int width, int height);

// stb_image copies a PNG's first data chunk through a null pointer when that chunk is empty
// (nothing is copied, yet the call is undefined).  An empty data chunk holds nothing, so the
// picture is the same without it: true when `bytes` has one, with `without` holding the bytes
// less every empty data chunk.
bool dropEmptyPngDataChunks(const uint8_t* bytes, size_t size, std::vector<uint8_t>& without);
