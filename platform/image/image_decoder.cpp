// stb_image behind decodeImage() (JPEG pictures go to jpeg_decoder.cpp, Photoshop files to
// psd_decoder.cpp): compiled static here so other folders may build their own copy of stb_image
// without symbol clashes.
#include "platform/image/image_decoder.h"

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/image/jpeg_decoder.h"
#include "platform/image/psd_decoder.h"
#include "platform/image/stb_input_guards.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_PSD   // psd_decoder.cpp reads those
#define STBI_NO_JPEG  // and jpeg_decoder.cpp these
// stb_image then refuses any edge above the same limit checked after stbi_info_from_memory.
#define STBI_MAX_DIMENSIONS kMaxImageEdge
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

bool decodeImage(const void* data, size_t size, ArgbImage& out) {
  out = ArgbImage{};
  // The INT_MAX bound keeps the cast to int length below from overflowing, because stb_image takes
  // its sizes as int.
  if (data == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX)) return false;
  const auto* bytes = static_cast<const stbi_uc*>(data);
  // PSD and JPEG data go to their own decoders first, since stb_image is built here without those
  // readers.
  if (isPsd(bytes, size)) return decodePsd(bytes, size, out);
  if (isJpeg(bytes, size)) return decodeJpeg(bytes, size, out);
  std::vector<uint8_t> withoutEmptyData;
  // When empty PNG data chunks are dropped, decoding continues from the copy, which lives until
  // this function returns.
  if (dropEmptyPngDataChunks(bytes, size, withoutEmptyData)) {
    bytes = withoutEmptyData.data();
    size = withoutEmptyData.size();
  }
  const int length = static_cast<int>(size);
  if (!stbReadsHeaderSafely(bytes, size)) return false;
  int width = 0, height = 0, channels = 0;
  // The header is probed and the size checked before any pixels are loaded, so an oversized
  // picture is refused without allocating for it.
  if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) return false;
  if (width <= 0 || height <= 0 || width > kMaxImageEdge || height > kMaxImageEdge) return false;
  if (!stbReadsPixelsSafely(bytes, size, width, height)) return false;

  // Asking for 4 channels makes every source arrive as RGBA bytes, whatever its own channel count.
  stbi_uc* rgba = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
  if (rgba == nullptr) return false;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    const stbi_uc* p = rgba + i * 4;
    // Moves alpha (byte 3) to the top byte and puts R, G and B below it, giving 0xAARRGGBB.
    out.pixels[i] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
  stbi_image_free(rgba);
  return true;
}
