// Each check walks the picture the way stb_image reads it, so that it refuses exactly what
// stb_image would mishandle and lets everything else through.
#include "platform/image/stb_input_guards.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>

namespace {

bool isPnmSpace(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// stb_image reads the width, height and maximum of a binary PNM header into an int without a
// bound, so a long run of digits overflows it; it converts the samples of a 16-bit picture (a
// maximum above 255) to four channels as if they were bytes, writing past its buffer; and it
// leaves the pixels of a picture whose data ends early as whatever its buffer held.  This walks
// the header the way stb_image does and refuses all three; other pictures are left to it.
bool pnmFits(const uint8_t* bytes, size_t size) {
  if (size < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) return true;
  constexpr int64_t kLargestByteSample = 255;
  size_t at = 2;
  int64_t numbers[3] = {};  // width, height, maximum
  for (int64_t& value : numbers) {
    for (;;) {
      while (at < size && isPnmSpace(bytes[at])) ++at;
      if (at >= size || bytes[at] != '#') break;
      while (at < size && bytes[at] != '\n' && bytes[at] != '\r') ++at;
    }
    for (; at < size && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
      value = value * 10 + (bytes[at] - '0');
      if (value > INT_MAX / 10) return false;
    }
  }
  if (numbers[2] > kLargestByteSample) return false;
  // The samples follow the one character after the maximum.
  const int64_t channels = bytes[1] == '6' ? 3 : 1;
  return int64_t(size) - int64_t(at + 1) >= numbers[0] * numbers[1] * channels;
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

// stb_image reads a TGA picture whose data ends early as zeros, or, uncompressed, leaves its
// pixels as whatever its buffer held.  This finds the pixels where stb_image does (after the
// picture's id and, for colour-mapped pictures, stb_image's reading of the map) and refuses a
// picture whose data cannot hold them all.  A TGA has no magic number: stb_image takes as one
// what its other readers refused and whose header passes the checks below.
bool tgaHoldsItsPixels(const uint8_t* bytes, size_t size) {
  constexpr size_t kHeaderBytes = 18;
  if (size < kHeaderBytes) return true;
  const auto u16 = [&](size_t at) { return size_t{bytes[at]} | size_t{bytes[at + 1]} << 8; };
  const auto oneOf = [](size_t value, std::initializer_list<size_t> allowed) {
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
  };
  const size_t idLength = bytes[0], mapped = bytes[1], type = bytes[2];
  const size_t mapStart = u16(3), mapLength = u16(5), mapBits = bytes[7];
  const size_t width = u16(12), height = u16(14), bits = bytes[16];
  if (mapped > 1 || width == 0 || height == 0 || !oneOf(bits, {8, 15, 16, 24, 32})) return true;
  if (mapped == 1 && (!oneOf(type, {1, 9}) || !oneOf(mapBits, {8, 15, 16, 24, 32}) ||
                      !oneOf(bits, {8, 16})))
    return true;
  if (mapped == 0 && !oneOf(type, {2, 3, 10, 11})) return true;

  const size_t pixelBytes = (bits + 7) / 8;
  size_t at = kHeaderBytes + idLength;
  if (mapped == 1) at += mapStart + mapLength * ((mapBits + 7) / 8);
  const size_t pixels = width * height;
  if (type < 8) return at <= size && (size - at) / pixelBytes >= pixels;
  // Run-length packets: a count byte, then one pixel repeated or count pixels as they are.
  for (size_t done = 0; done < pixels;) {
    if (at >= size) return false;
    const size_t packet = bytes[at++];
    const size_t count = (packet & 0x7F) + 1;
    at += packet & 0x80 ? pixelBytes : count * pixelBytes;
    done += count;
  }
  return at <= size;
}

// stb_image reads the missing rows of a BMP picture whose data ends early as zeros.  The rows
// start at the header's pixel offset, each padded to four bytes (the last may lack its padding).
bool bmpHoldsItsPixels(const uint8_t* bytes, size_t size, int width, int height) {
  constexpr size_t kCoreHeaderBytes = 12;
  if (size < 30 || bytes[0] != 'B' || bytes[1] != 'M') return true;
  const auto u32 = [&](size_t at) {
    return uint64_t{bytes[at]} | uint64_t{bytes[at + 1]} << 8 | uint64_t{bytes[at + 2]} << 16 |
           uint64_t{bytes[at + 3]} << 24;
  };
  const uint64_t offset = u32(10), headerBytes = u32(14);
  const size_t bitsAt = headerBytes == kCoreHeaderBytes ? 24 : 28;
  const uint64_t bits = bytes[bitsAt] | bytes[bitsAt + 1] << 8;
  const uint64_t rowBytes = (uint64_t(width) * bits + 7) / 8;
  const uint64_t paddedRowBytes = (rowBytes + 3) / 4 * 4;
  return offset + paddedRowBytes * uint64_t(height - 1) + rowBytes <= size;
}

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kPngChunkFrameBytes = 12;  // length, type, CRC
// stb_image reads a chunk's length and type, and acts on them, even where the rest is cut off.
constexpr size_t kPngLengthAndTypeBytes = 8;

bool isPng(const uint8_t* bytes, size_t size) {
  return size >= sizeof kPngSignature &&
         std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0;
}

uint64_t pngChunkLength(const uint8_t* chunk) {
  return uint64_t{chunk[0]} << 24 | uint64_t{chunk[1]} << 16 | uint64_t{chunk[2]} << 8 | chunk[3];
}

// stb_image grows its buffer for a PNG's data to hold a data chunk's stated length before it
// reads the chunk, so a few bytes claiming gigabytes cost gigabytes before the data runs out
// (and stb_image refuses the picture).  Such a picture is refused first.
bool pngDataChunksEndInside(const uint8_t* bytes, size_t size) {
  if (!isPng(bytes, size)) return true;
  for (size_t at = sizeof kPngSignature; size - at >= kPngLengthAndTypeBytes;) {
    const uint64_t length = pngChunkLength(bytes + at);
    if (length + kPngChunkFrameBytes > size - at)
      return std::memcmp(bytes + at + 4, "IDAT", 4) != 0;
    at += kPngChunkFrameBytes + static_cast<size_t>(length);
  }
  return true;
}

}  // namespace

bool stbReadsHeaderSafely(const uint8_t* bytes, size_t size) {
  return pnmFits(bytes, size) && pngDataChunksEndInside(bytes, size);
}

bool stbReadsPixelsSafely(const uint8_t* bytes, size_t size, int width, int height) {
  return hdrScanlinesEnd(bytes, size, width, height) && tgaHoldsItsPixels(bytes, size) &&
         bmpHoldsItsPixels(bytes, size, width, height);
}

bool dropEmptyPngDataChunks(const uint8_t* bytes, size_t size, std::vector<uint8_t>& without) {
  if (!isPng(bytes, size)) return false;
  bool dropped = false;
  size_t at = sizeof kPngSignature;
  without.assign(bytes, bytes + at);
  while (size - at >= kPngLengthAndTypeBytes) {
    const size_t chunk = static_cast<size_t>(
        std::min<uint64_t>(pngChunkLength(bytes + at) + kPngChunkFrameBytes, size - at));
    if (std::memcmp(bytes + at, "\0\0\0\0IDAT", 8) == 0) {
      dropped = true;
    } else {
      without.insert(without.end(), bytes + at, bytes + at + chunk);
    }
    at += chunk;
  }
  without.insert(without.end(), bytes + at, bytes + size);
  return dropped;
}
