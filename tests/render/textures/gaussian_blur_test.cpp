// The blur against the direct reference on random and flat pictures, the wrapped
// horizontal pass, and the passes that must leave a picture alone.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/textures/gaussian_blur.h"
#include "tests/render/textures/blur_reference.h"

namespace {

std::vector<uint32_t> randomPicture(int width, int height, unsigned seed, int runLength) {
  std::mt19937 random(seed);
  std::vector<uint32_t> pixels(size_t(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = i % runLength == 0 ? random() : pixels[i - 1];
  return pixels;
}

std::vector<uint32_t> blurred(std::vector<uint32_t> pixels, int width, int height, float h,
                              float v, int flag) {
  blurPixels(reinterpret_cast<uint8_t*>(pixels.data()), size_t(width) * 4, width, height, h, v,
             flag);
  return pixels;
}

TEST(GaussianBlur, MatchesTheDirectSumByteForByte) {
  struct Case {
    int width, height;
    float horizontal, vertical;
    int flag, runLength;
  };
  const Case cases[] = {
      {17, 13, 2.0f, 3.0f, 0, 1},  {32, 32, 0.5f, 0.0f, 0, 1},  {40, 9, 0.0f, 6.5f, 0, 3},
      {64, 16, 9.0f, 1.0f, 0, 7},  {23, 23, 4.0f, 4.0f, 1, 1},  {5, 7, 12.0f, 12.0f, 1, 2},
      {50, 3, -3.0f, -1.0f, 0, 1}, {31, 29, 1.5f, 2.5f, 1, 40}, {1, 1, 5.0f, 5.0f, 1, 1},
      // Rows of few runs beside columns of many; kernels summed in float and in double.
      {80, 40, 5.0f, 5.0f, 1, 37}, {40, 30, 343.0f, 345.0f, 1, 1}};
  unsigned seed = 1;
  for (const Case& c : cases) {
    const std::vector<uint32_t> picture = randomPicture(c.width, c.height, seed++, c.runLength);
    std::vector<uint32_t> expected = picture;
    blur_reference::blur(expected, c.width, c.height, c.horizontal, c.vertical, c.flag);
    EXPECT_EQ(blurred(picture, c.width, c.height, c.horizontal, c.vertical, c.flag), expected)
        << c.width << "x" << c.height << " h " << c.horizontal << " v " << c.vertical
        << " flag " << c.flag;
  }
}

TEST(GaussianBlur, PassesThatChangeNothing) {
  const std::vector<uint32_t> picture = randomPicture(16, 8, 99, 1);
  EXPECT_EQ(blurred(picture, 16, 8, 0, 0, 0), picture);
  EXPECT_EQ(blurred(picture, 16, 8, -2, -2, 1), picture);

  // Horizontal stripes: the row pass leaves them, the column pass does not.
  std::vector<uint32_t> stripes(16 * 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) stripes[y * 16 + x] = y % 2 ? 0xFFFFFFFF : 0xFF000000;
  EXPECT_EQ(blurred(stripes, 16, 8, 2, 0, 0), stripes);
  EXPECT_NE(blurred(stripes, 16, 8, 0, 2, 0), stripes);
}

TEST(GaussianBlur, WrappedRowsKeepATileableRowTileable) {
  // A row whose two ends differ: clamped, the left end stays dark; wrapped, it takes in the
  // bright right end.
  std::vector<uint32_t> row(32, 0xFF000000);
  for (int x = 24; x < 32; ++x) row[x] = 0xFFFFFFFF;
  const std::vector<uint32_t> clamped = blurred(row, 32, 1, 3, 0, 0);
  const std::vector<uint32_t> wrapped = blurred(row, 32, 1, 3, 0, 1);
  EXPECT_EQ(clamped[0], 0xFF000000u);
  EXPECT_GT(wrapped[0] & 0xFF, 0u);
  // Shifting the row before or after a wrapped blur gives the same result.
  std::vector<uint32_t> shifted(32);
  for (int x = 0; x < 32; ++x) shifted[x] = row[(x + 5) % 32];
  const std::vector<uint32_t> shiftedBlur = blurred(shifted, 32, 1, 3, 0, 1);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(shiftedBlur[x], wrapped[(x + 5) % 32]) << x;
}

}  // namespace
