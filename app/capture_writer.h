// Writes the frames of a capture run: DIR/frame_00000.png, DIR/frame_00001.png, ... as 8-bit
// RGB PNGs (stb_image_write; the same pixels give the same bytes on every run).
//
//   CaptureWriter writer;
//   if (!writer.open("out/showcase")) ...     // creates the folder and its parents
//   writer.write(index, width, height, rgbaRows);   // 8-bit RGBA, rows top first
#pragma once

#include <cstdint>
#include <string>

class CaptureWriter {
 public:
  bool open(const std::string& folder);
  // False when the file could not be written.
  bool write(int64_t index, int width, int height, const uint8_t* rgba) const;
  std::string framePath(int64_t index) const;

 private:
  std::string folder_;
};
