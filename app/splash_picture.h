// The splash picture shown by the setup dialog: "splash.jpg" from the demo's data, decoded
// by the platform's picture decoder.  The format is detected by content, so a PNG, BMP or
// TGA stored under that name decodes as well.
//
//   std::optional<SplashPicture> picture = loadSplashPicture(bytes, size);  // nothing on failure
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/image/image_decoder.h"

using SplashPicture = ArgbImage;

std::optional<SplashPicture> loadSplashPicture(const uint8_t* bytes, size_t size);

// The decoded splash, kept for the life of the process (read by the dialog's paint).
extern std::optional<SplashPicture> splashPicture;
