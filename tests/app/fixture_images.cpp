/*
 * Builds tightly packed 8-bit RGB buffers in memory and hands them to stb_image_write. Its
 * callback appends each encoded chunk to a byte vector, so a picture is made without touching the
 * disk; readPng goes the other way through stb_image. The stb implementations are compiled here as
 * static functions, which keeps them private to this file.
 */
#include "tests/app/fixture_images.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

std::vector<uint8_t> solid(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = r;
    rgb[i + 1] = g;
    rgb[i + 2] = b;
  }
  return rgb;
}

}  // namespace

std::vector<uint8_t> encodeSolidJpg(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> out;
  const std::vector<uint8_t> rgb = solid(width, height, r, g, b);
  // Quality 95 on stb's 1 to 100 scale. JPEG is lossy, so the decoded pixels may differ a little
  // from the colour given.
  stbi_write_jpg_to_func(append, &out, width, height, 3, rgb.data(), 95);
  return out;
}

std::vector<uint8_t> encodeSolidPng(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> out;
  const std::vector<uint8_t> rgb = solid(width, height, r, g, b);
  stbi_write_png_to_func(append, &out, width, height, 3, rgb.data(), width * 3);
  return out;
}

std::vector<uint8_t> encodeQuadrantsPng(int width, int height, const uint32_t quadrants[4]) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The index follows the header's order: the bottom half adds 2 and the right half adds 1.
      // With an odd size the middle row and column go to the bottom and right; for example, width
      // 5 gives 5 / 2 = 2, so x = 2 is in the right half.
      const uint32_t colour = quadrants[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
      uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = uint8_t(colour >> 16);
      p[1] = uint8_t(colour >> 8);
      p[2] = uint8_t(colour);
    }
  }
  std::vector<uint8_t> out;
  stbi_write_png_to_func(append, &out, width, height, 3, rgb.data(), width * 3);
  return out;
}

DecodedPng readPng(const std::string& path) {
  DecodedPng png;
  // Asking for 0 channels keeps the file's own channel count, which is stored in `channels`.
  stbi_uc* pixels = stbi_load(path.c_str(), &png.width, &png.height, &png.channels, 0);
  if (!pixels) return {};
  png.pixels.assign(pixels, pixels + static_cast<size_t>(png.width) * png.height * png.channels);
  stbi_image_free(pixels);
  return png;
}
