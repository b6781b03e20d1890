// Our own reader of Photoshop pictures rather than stb_image's: stb_image converts an
// out-of-range float to a byte (undefined behaviour) when it takes the white matte off a pixel
// whose colour is darker than the matte allows.
#include "platform/image/psd_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kRgbMode = 3;
constexpr uint16_t kMaxChannels = 16;
constexpr size_t kReadChannels = 4;  // red, green, blue, alpha

// Big-endian reads that fail, rather than run past the end, when the data is short.
class PsdBytes {
 public:
  PsdBytes(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

  bool u8(uint8_t& value) {
    if (at_ >= size_) return false;
    value = bytes_[at_++];
    return true;
  }
  bool u16(uint16_t& value) {
    if (size_ - at_ < 2) return false;
    value = static_cast<uint16_t>(bytes_[at_] << 8 | bytes_[at_ + 1]);
    at_ += 2;
    return true;
  }
  bool u32(uint32_t& value) {
    if (size_ - at_ < 4) return false;
    value = uint32_t{bytes_[at_]} << 24 | uint32_t{bytes_[at_ + 1]} << 16 |
            uint32_t{bytes_[at_ + 2]} << 8 | bytes_[at_ + 3];
    at_ += 4;
    return true;
  }
  bool skip(uint64_t count) {
    if (size_ - at_ < count) return false;
    at_ += static_cast<size_t>(count);
    return true;
  }
  // A section that starts with its own length.
  bool skipSection() {
    uint32_t length = 0;
    return u32(length) && skip(length);
  }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t at_ = 0;
};

// One channel's samples, `count` of them, each `sampleBytes` wide; the high byte of each is kept.
bool readRawChannel(PsdBytes& in, size_t count, size_t sampleBytes, std::vector<uint8_t>& plane) {
  plane.resize(count);
  for (uint8_t& sample : plane) {
    if (!in.u8(sample) || !in.skip(sampleBytes - 1)) return false;
  }
  return true;
}

// PackBits: a header n of 0..127 copies the next n + 1 bytes, 129..255 repeats the next byte
// 257 - n times, 128 does nothing.  Runs that overfill the channel are refused.
bool readPackedChannel(PsdBytes& in, size_t count, size_t sampleBytes, std::vector<uint8_t>& plane) {
  std::vector<uint8_t> bytes;
  const size_t total = count * sampleBytes;
  bytes.reserve(total);
  while (bytes.size() < total) {
    uint8_t header = 0;
    if (!in.u8(header)) return false;
    if (header == 128) continue;
    const size_t length = header < 128 ? size_t{header} + 1 : 257 - size_t{header};
    if (length > total - bytes.size()) return false;
    uint8_t value = 0;
    if (header > 128 && !in.u8(value)) return false;
    for (size_t i = 0; i < length; ++i) {
      if (header < 128 && !in.u8(value)) return false;
      bytes.push_back(value);
    }
  }
  plane.resize(count);
  for (size_t i = 0; i < count; ++i) plane[i] = bytes[i * sampleBytes];
  return true;
}

// A colour stored blended over white, c = a·colour + (1 - a)·255, brought back; a colour darker
// than any blend over white could give is clamped to black.
uint8_t unblendFromWhite(uint8_t colour, uint8_t alpha) {
  const float a = alpha / 255.0f;
  const float ra = 1.0f / a;
  const float value = colour * ra + 255.0f * (1.0f - ra);
  return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

}  // namespace

bool isPsd(const uint8_t* bytes, size_t size) {
  return size >= 4 && std::memcmp(bytes, "8BPS", 4) == 0;
}

bool decodePsd(const uint8_t* bytes, size_t size, ArgbImage& out) {
  out = ArgbImage{};
  PsdBytes in(bytes, size);
  uint16_t version = 0, channels = 0, depth = 0, mode = 0, compression = 0;
  uint32_t height = 0, width = 0;
  if (!isPsd(bytes, size) || !in.skip(4) || !in.u16(version) || version != 1 || !in.skip(6) ||
      !in.u16(channels) || channels > kMaxChannels || !in.u32(height) || !in.u32(width) ||
      !in.u16(depth) || !in.u16(mode))
    return false;
  const uint32_t largest = kMaxImageEdge;
  if (width == 0 || height == 0 || width > largest || height > largest) return false;
  if ((depth != 8 && depth != 16) || mode != kRgbMode) return false;
  // The colour mode data, the image resources, and the layers (the merged picture is enough).
  if (!in.skipSection() || !in.skipSection() || !in.skipSection()) return false;
  if (!in.u16(compression) || compression > 1) return false;

  const size_t count = size_t{width} * height;
  const size_t sampleBytes = depth / 8;
  // Compressed data starts with each row's compressed length, which decoding does not need.
  if (compression == 1 && !in.skip(uint64_t{height} * channels * 2)) return false;
  std::array<std::vector<uint8_t>, kReadChannels> planes;
  for (size_t channel = 0; channel < kReadChannels; ++channel) {
    if (channel >= channels) {
      planes[channel].assign(count, channel == 3 ? 255 : 0);
    } else if (!(compression == 1 ? readPackedChannel(in, count, sampleBytes, planes[channel])
                                  : readRawChannel(in, count, sampleBytes, planes[channel]))) {
      return false;
    }
  }

  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.resize(count);
  for (size_t i = 0; i < count; ++i) {
    uint8_t r = planes[0][i], g = planes[1][i], b = planes[2][i];
    const uint8_t a = planes[3][i];
    if (channels >= kReadChannels && a != 0 && a != 255) {
      r = unblendFromWhite(r, a);
      g = unblendFromWhite(g, a);
      b = unblendFromWhite(b, a);
    }
    out.pixels[i] = uint32_t{a} << 24 | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
  }
  return true;
}
