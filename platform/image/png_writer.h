// Writes 8-bit RGB pictures as PNG files, fast and with the same bytes for the same pixels on
// every run: libspng at zlib level 1 with one fixed row filter (Sub), so no choice depends on
// timing or on anything but the pixels.
//
//   std::vector<uint8_t> rgb(width * height * 3);   // rows top first
//   if (!writeRgbPng("out/frame_00000.png", width, height, rgb.data())) ...
#pragma once

#include <cstdint>
#include <string>

// False when the file cannot be written or the size is empty.
bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb);
