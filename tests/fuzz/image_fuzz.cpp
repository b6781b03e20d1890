// Feeds arbitrary bytes to the picture decoder (JPG, PNG, TGA, BMP, GIF, PSD, HDR).
#include <cstddef>
#include <cstdint>

#include "platform/image/image_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ArgbImage image;
  if (decodeImage(data, size, image) &&
      image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    __builtin_trap();
  return 0;
}
