// The splash picture shown by the setup dialog: "splash.jpg" from the demo's data, decoded
// into 8-bit RGBA rows (top row first).  stb_image detects the format by content, so a PNG,
// BMP or TGA stored under that name decodes as well.
//
//   std::optional<SplashPicture> picture = loadSplashPicture(bytes, size);  // nothing on failure
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct SplashPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width × height × 4 bytes
};

std::optional<SplashPicture> loadSplashPicture(const uint8_t* bytes, size_t size);

// The decoded splash, kept for the life of the process (read by the dialog's paint).
extern std::optional<SplashPicture> splashPicture;
