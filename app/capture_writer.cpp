#include "app/capture_writer.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

bool CaptureWriter::open(const std::string& folder) {
  folder_ = folder;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error);
}

std::string CaptureWriter::framePath(int64_t index) const {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%05lld.png", static_cast<long long>(index));
  return (std::filesystem::path(folder_) / name).string();
}

bool CaptureWriter::write(int64_t index, int width, int height, const uint8_t* rgba) const {
  if (width <= 0 || height <= 0 || !rgba) return false;
  // The back buffer's alpha is not part of the picture (X8R8G8B8), so RGB is written.
  const size_t pixels = static_cast<size_t>(width) * height;
  std::vector<uint8_t> rgb(pixels * 3);
  for (size_t i = 0; i < pixels; ++i) {
    rgb[i * 3 + 0] = rgba[i * 4 + 0];
    rgb[i * 3 + 1] = rgba[i * 4 + 1];
    rgb[i * 3 + 2] = rgba[i * 4 + 2];
  }
  // Demo frames compress about as well at the fastest level, and a capture writes many.
  stbi_write_png_compression_level = 1;
  return stbi_write_png(framePath(index).c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}
