#include "app/splash_picture.h"

#include <climits>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include <stb/stb_image.h>

std::optional<SplashPicture> splashPicture;

namespace {

// The dialog paints the picture into a 225 × 168 unit frame; anything beyond this is a
// hostile header, refused before stb_image allocates for it.
constexpr int kLargestSplashSide = 8192;

}  // namespace

std::optional<SplashPicture> loadSplashPicture(const uint8_t* bytes, size_t size) {
  if (!bytes || size == 0 || size > static_cast<size_t>(INT_MAX)) return std::nullopt;
  const int length = static_cast<int>(size);
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) return std::nullopt;
  if (width <= 0 || height <= 0 || width > kLargestSplashSide || height > kLargestSplashSide) return std::nullopt;

  stbi_uc* pixels = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
  if (!pixels) return std::nullopt;
  SplashPicture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return picture;
}
