// stb_image behind decodeImage() (Photoshop files go to psd_decoder.cpp): compiled static here
// so other folders may build their own copy of stb_image without symbol clashes.
#include "platform/image/image_decoder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/image/psd_decoder.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_PSD  // psd_decoder.cpp reads those
#define STBI_MAX_DIMENSIONS kMaxImageEdge
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

bool isPnmSpace(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// stb_image reads the width, height and maximum of a binary PNM header into an int without a bound,
// so a long run of digits overflows it. This walks the header the way stb_image does and refuses
// a number it could not hold; a picture with a valid header is left to stb_image as before.
bool pnmHeaderNumbersFit(const uint8_t* bytes, size_t size) {
  if (size < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) return true;
  size_t at = 2;
  for (int field = 0; field < 3; ++field) {
    for (;;) {
      while (at < size && isPnmSpace(bytes[at])) ++at;
      if (at >= size || bytes[at] != '#') break;
      while (at < size && bytes[at] != '\n' && bytes[at] != '\r') ++at;
    }
    int64_t value = 0;
    for (; at < size && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
      value = value * 10 + (bytes[at] - '0');
      if (value > INT_MAX / 10) return false;
    }
  }
  return true;
}

// The position after the line that starts at `at` (its line feed included).
size_t afterLine(const uint8_t* bytes, size_t size, size_t at) {
  while (at < size && bytes[at] != '\n') ++at;
  return at < size ? at + 1 : size;
}

// stb_image fills a run-length scanline of a Radiance picture until the line is full, so a
// literal run of length zero (which is also what the end of the data reads as) repeats forever.
// This walks the header and the scanlines the way stb_image does and refuses such a picture;
// other faults are left to stb_image, which reports them.
bool hdrScanlinesEnd(const uint8_t* bytes, size_t size, int width, int height) {
  const auto startsWith = [&](const char* magic) {
    const size_t length = std::strlen(magic);
    return size >= length && std::memcmp(bytes, magic, length) == 0;
  };
  if (!startsWith("#?RADIANCE\n") && !startsWith("#?RGBE\n")) return true;
  size_t at = afterLine(bytes, size, 0);
  // The header's lines end at an empty one (stb_image reads a line starting with a zero byte
  // as empty too); the size line follows.
  for (bool empty = false; !empty;) {
    empty = at >= size || bytes[at] == '\n' || bytes[at] == '\0';
    at = afterLine(bytes, size, at);
  }
  at = afterLine(bytes, size, at);
  if (width < 8 || width >= 32768) return true;  // flat pixels, read to the end whatever they hold
  const auto next = [&]() -> int { return at < size ? bytes[at++] : 0; };
  for (int row = 0; row < height; ++row) {
    const int c1 = next(), c2 = next(), high = next();
    if (c1 != 2 || c2 != 2 || (high & 0x80)) return true;  // flat pixels from here on
    if ((high << 8 | next()) != width) return true;
    for (int component = 0; component < 4; ++component) {
      for (int filled = 0; filled < width;) {
        int count = next();
        const bool run = count > 128;
        if (run) {
          next();
          count -= 128;
        } else if (count == 0) {
          return false;
        } else {
          at += std::min<size_t>(static_cast<size_t>(count), size - at);
        }
        if (count > width - filled) return true;
        filled += count;
      }
    }
  }
  return true;
}

}  // namespace

bool decodeImage(const void* data, size_t size, ArgbImage& out) {
  out = ArgbImage{};
  if (data == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX)) return false;
  const auto* bytes = static_cast<const stbi_uc*>(data);
  const int length = static_cast<int>(size);
  if (isPsd(bytes, size)) return decodePsd(bytes, size, out);
  if (!pnmHeaderNumbersFit(bytes, size)) return false;
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) return false;
  if (width <= 0 || height <= 0 || width > kMaxImageEdge || height > kMaxImageEdge) return false;
  if (!hdrScanlinesEnd(bytes, size, width, height)) return false;

  stbi_uc* rgba = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
  if (rgba == nullptr) return false;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    const stbi_uc* p = rgba + i * 4;
    out.pixels[i] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
  stbi_image_free(rgba);
  return true;
}
