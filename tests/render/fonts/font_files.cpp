/*
 * Writes test fonts into the working folder: writeTestFont puts a CR LF ".mini" description naming
 * its texture, writeTestTexture encodes an 8 x 8 RGBA picture as PNG through stb_image_write, and
 * writeTestFontOfThisTest writes both under the running test's name.
 */
#include "tests/render/fonts/font_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

// Binary mode keeps the "\r\n" in the text as two bytes on every platform instead of letting the
// stream translate line ends.
void writeTextFile(const std::string& fileName, const std::string& text) {
  std::ofstream(fileName, std::ios::binary) << text;
}

void writeTestFont(const std::string& name, const std::string& textureName) {
  // The texture name is followed by a blank before its CR LF, unlike the LF-only description the
  // loading test writes by hand.
  writeTextFile(name + ".mini",
                "8 0 0 0 0 8 8 0\r\n" + textureName +
                    " \r\n"
                    "2\r\n"
                    "65 0 0 8 8 0 8 0 0\r\n"
                    "66 0 0 4 8 0 8 0 0\r\n");
}

void writeTestTexture(const std::string& fileName) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool upper = y < 4;
      // Rows 0 to 3 get (255, 0, 0, 255) and rows 4 to 7 get (0, 255, 0, 255), four bytes per
      // pixel, top row first.
      rgba.insert(rgba.end(), {uint8_t(upper ? 255 : 0), uint8_t(upper ? 0 : 255), 0, 255});
    }
  // The last argument is the row stride in bytes: 8 pixels × 4 channels = 32.
  stbi_write_png(fileName.c_str(), 8, 8, 4, rgba.data(), 8 * 4);
}

std::string writeTestFontOfThisTest() {
  // The test's own name becomes the file names, so two tests never share or overwrite each other's
  // font files.
  const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
  writeTestTexture(name + ".png");
  writeTestFont(name, name + ".png");
  return name;
}
