// Decoding the splash: pictures of every format stb_image knows decode to their size and
// colour; anything else gives nothing.
#include "app/splash_picture.h"

#include <gtest/gtest.h>

#include "tests/app/fixture_images.h"

namespace {

TEST(SplashPicture, DecodesJpgAndPngBytes) {
  for (const auto& bytes : {encodeSolidJpg(16, 8, 200, 40, 40), encodeSolidPng(16, 8, 200, 40, 40)}) {
    const auto picture = loadSplashPicture(bytes.data(), bytes.size());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 16);
    EXPECT_EQ(picture->height, 8);
    ASSERT_EQ(picture->pixels.size(), 16u * 8u);
    const uint32_t argb = picture->pixels[0];
    EXPECT_EQ(argb >> 24, 255u);
    EXPECT_NEAR((argb >> 16) & 0xFF, 200, 3);  // JPG is lossy by a little on a flat picture
    EXPECT_NEAR((argb >> 8) & 0xFF, 40, 3);
  }
}

TEST(SplashPicture, NothingForBytesThatAreNoPicture) {
  const std::vector<uint8_t> png = encodeSolidPng(16, 8, 1, 2, 3);
  const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_FALSE(loadSplashPicture(nullptr, 10));
  EXPECT_FALSE(loadSplashPicture(png.data(), 0));
  EXPECT_FALSE(loadSplashPicture(text.data(), text.size()));
  EXPECT_FALSE(loadSplashPicture(png.data(), png.size() / 2));  // cut short

  // A PNG header that claims a picture of 100000 × 100000 pixels.
  std::vector<uint8_t> huge = png;
  const uint8_t side[4] = {0x00, 0x01, 0x86, 0xA0};
  std::copy(side, side + 4, huge.begin() + 16);
  std::copy(side, side + 4, huge.begin() + 20);
  EXPECT_FALSE(loadSplashPicture(huge.data(), huge.size()));
}

}  // namespace
