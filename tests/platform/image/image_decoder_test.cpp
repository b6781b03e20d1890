// Picture decoding into ARGB words, and the resizing and mip halving of textures made from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image/image_decoder.h"
#include "platform/image/image_resample.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

TEST(ImageDecoder, PngPixelsBecomeArgbWords) {
  // RGBA bytes of a 2 × 2 picture: red, green / blue, half-transparent white.
  const uint8_t rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  std::vector<uint8_t> png;
  ASSERT_TRUE(stbi_write_png_to_func(appendBytes, &png, 2, 2, 4, rgba, 8));
  ArgbImage image;
  ASSERT_TRUE(decodeImage(png.data(), png.size(), image));
  ASSERT_EQ(image.width, 2);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF}));
}

TEST(ImageDecoder, RefusesWhatIsNoPicture) {
  ArgbImage image;
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(decodeImage(junk, sizeof junk, image));
  EXPECT_FALSE(decodeImage(nullptr, 10, image));
  EXPECT_FALSE(decodeImage(junk, 0, image));
  // A truncated PNG: the header promises more than the bytes hold.
  const uint8_t rgba[4] = {1, 2, 3, 4};
  std::vector<uint8_t> png;
  stbi_write_png_to_func(appendBytes, &png, 1, 1, 4, rgba, 4);
  EXPECT_FALSE(decodeImage(png.data(), png.size() / 2, image));
  EXPECT_TRUE(image.pixels.empty());
}

TEST(ImageDecoder, PnmHeadersDecodeUnlessANumberOverflows) {
  ArgbImage image;
  // A 2 × 1 grey map with a comment in its header.
  const std::string grey = std::string("P5 # made by hand\n2 1\n255\n") + "\x10\xF0";
  ASSERT_TRUE(decodeImage(grey.data(), grey.size(), image));
  EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFF101010, 0xFFF0F0F0}));
  // A width of 24 digits would overflow the reader's int.
  const std::string huge = "P5555555555555555555555555NwT\x07\x89PNw\xAF\xF8" "a";
  EXPECT_FALSE(decodeImage(huge.data(), huge.size(), image));
  const std::string hugeMax = "P6 1 1 99999999999\n\x01\x02\x03";
  EXPECT_FALSE(decodeImage(hugeMax.data(), hugeMax.size(), image));
}

// Radiance pictures, 8 × 1, each colour component a run-length scanline.  RGBE (128, 0, 0, 129) is
// red 128 · 2^(129 - 136) = 1.0, which is 255 after the gamma.
TEST(ImageDecoder, RunLengthRadianceDecodesUnlessALiteralRunIsEmpty) {
  const std::string header = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 8\n";
  const std::string scanline = std::string("\x02\x02\x00\x08", 4);
  const std::string red = std::string("\x88\x80", 2);                  // a run of 8 × 128
  const std::string none = std::string(1, '\x08') + std::string(8, '\0');  // 8 literal zeros
  const std::string exponent = std::string("\x88\x81", 2);
  ArgbImage image;
  const std::string good = header + scanline + red + none + none + exponent;
  ASSERT_TRUE(decodeImage(good.data(), good.size(), image));
  EXPECT_EQ(image.pixels, std::vector<uint32_t>(8, 0xFFFF0000));

  // stb_image would wait forever for a literal run of length zero to fill the line; the end of
  // the data reads as one.
  for (const std::string& endless :
       {header + scanline, header + scanline + red + std::string(1, '\0') + none + exponent}) {
    EXPECT_FALSE(decodeImage(endless.data(), endless.size(), image));
  }
}

TEST(ImageResample, HalvingAveragesTwoByTwoRounded) {
  ArgbImage image{2, 2, {0x00000000, 0x00000001, 0x00000001, 0x00000001}};
  ArgbImage half = halveImage(image);
  ASSERT_EQ(half.width, 1);
  EXPECT_EQ(half.pixels[0], 0x00000001u);  // (0 + 1 + 1 + 1) / 4 = 0.75 → 1

  // A 4 × 1 line halves along x only.
  ArgbImage line{4, 1, {0xFF000000, 0xFF0000FF, 0xFFFFFFFF, 0xFFFFFFFF}};
  half = halveImage(line);
  ASSERT_EQ(half.width, 2);
  ASSERT_EQ(half.height, 1);
  EXPECT_EQ(half.pixels[0], 0xFF000080u);  // (0 + 255) / 2 = 127.5 → 128
  EXPECT_EQ(half.pixels[1], 0xFFFFFFFFu);
}

TEST(ImageResample, ResizeKeepsFlatAreasAndCoversEveryPixel) {
  ArgbImage image{3, 1, {0xFF102030, 0xFF102030, 0xFF102030}};
  const ArgbImage wide = resizeImage(image, 4, 2);
  ASSERT_EQ(wide.pixels.size(), 8u);
  for (uint32_t p : wide.pixels) EXPECT_EQ(p, 0xFF102030u);
  // Doubling reproduces each source pixel twice.
  ArgbImage two{2, 1, {0xFF000000, 0xFFFFFFFF}};
  EXPECT_EQ(resizeImage(two, 4, 1).pixels,
            (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}));
}

}  // namespace
