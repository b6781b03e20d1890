// Small pictures made on the spot for the application tests: encoded bytes of a solid-colour
// image in the formats the splash may come in, and a PNG reader for captured frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> encodeSolidJpg(int width, int height, uint8_t r, uint8_t g, uint8_t b);
std::vector<uint8_t> encodeSolidPng(int width, int height, uint8_t r, uint8_t g, uint8_t b);

// Four solid quarters, 0xRRGGBB each: top left, top right, bottom left, bottom right.
std::vector<uint8_t> encodeQuadrantsPng(int width, int height, const uint32_t quadrants[4]);

struct DecodedPng {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<uint8_t> pixels;  // width × height × channels, as stored
};
// Empty (width 0) when the file cannot be read.
DecodedPng readPng(const std::string& path);
