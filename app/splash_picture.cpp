/*
 * Decodes the splash bytes into a picture, or gives nothing when the decoder rejects them.
 */
#include "app/splash_picture.h"

std::optional<SplashPicture> splashPicture;

std::optional<SplashPicture> loadSplashPicture(const uint8_t* bytes, size_t size) {
  SplashPicture picture;
  if (!decodeImage(bytes, size, picture)) return std::nullopt;
  return picture;
}
