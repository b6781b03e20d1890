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

bool stbReadsHeaderSafely(const uint8_t* bytes, size_t size);
bool stbReadsPixelsSafely(const uint8_t* bytes, size_t size, int width, int height);
