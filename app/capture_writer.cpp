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

bool CaptureWriter::write(int64_t index, int width, int height, const uint32_t* argb) const {
  if (width <= 0 || height <= 0 || !argb) return false;
  // The back buffer's alpha is not part of the picture (X8R8G8B8), so RGB is written.
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
    rgb[i * 3 + 0] = static_cast<uint8_t>(argb[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(argb[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(argb[i]);
  }
  return stbi_write_png(framePath(index).c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}
