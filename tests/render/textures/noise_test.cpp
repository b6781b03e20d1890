// Improved noise against its published reference value and lattice zeros, and the tileable
// field: octave count, value range, matching opposite edges, grey pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/textures/improved_noise.h"
#include "render/textures/tileable_noise.h"

namespace {

TEST(ImprovedNoise, ReferenceValueAndLatticeZeros) {
  // The value the reference implementation's author published for (3.14, 42, 7).
  EXPECT_NEAR(improvedNoise(3.14, 42, 7), 0.13691995878400012, 1e-12);
  for (int i = -3; i < 300; i += 37) EXPECT_EQ(improvedNoise(i, 2 * i, 0), 0.0);
}

TEST(TileableNoise, OctaveCountFromTheArgument) {
  EXPECT_EQ(noiseOctaveCount(0.3f), 1);
  EXPECT_EQ(noiseOctaveCount(-5.0f), 1);
  EXPECT_EQ(noiseOctaveCount(4.9f), 4);
}

TEST(TileableNoise, OppositeEdgesMatchAndValuesStayInRange) {
  struct Case {
    int width, height;
    float scale;
    int octaves;
  };
  const Case cases[] = {{64, 64, 4.0f, 1}, {48, 32, 3.0f, 4}, {100, 60, 7.0f, 2}};
  for (const Case& c : cases) {
    for (int y = 0; y < c.height; ++y)
      EXPECT_NEAR(tileableNoiseValue(0, y, c.width, c.height, c.scale, c.octaves),
                  tileableNoiseValue(c.width, y, c.width, c.height, c.scale, c.octaves), 1e-5);
    for (int x = 0; x < c.width; ++x)
      EXPECT_NEAR(tileableNoiseValue(x, 0, c.width, c.height, c.scale, c.octaves),
                  tileableNoiseValue(x, c.height, c.width, c.height, c.scale, c.octaves), 1e-5);
    float low = 1, high = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const float v = tileableNoiseValue(x, y, c.width, c.height, c.scale, c.octaves);
        low = std::min(low, v);
        high = std::max(high, v);
      }
    EXPECT_GE(low, 0.0f);
    EXPECT_LE(high, 1.0f);
    EXPECT_LT(low, 0.45f);  // the field varies rather than sitting at the middle grey
    EXPECT_GT(high, 0.55f);
  }
}

TEST(TileableNoise, PixelsAreGreyWithAlphaEqualToGrey) {
  const int width = 16, height = 8;
  const size_t pitch = width * 4 + 12;  // rows padded, as a locked texture may be
  std::vector<uint8_t> pixels(pitch * height, 0xAB);
  fillTileableNoise(pixels.data(), pitch, width, height, 2.0f, 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &pixels[y * pitch + x * 4];
      const auto g = static_cast<uint8_t>(tileableNoiseValue(x, y, width, height, 2.0f, 3) * 255);
      EXPECT_EQ(p[0], g);
      EXPECT_EQ(p[1], g);
      EXPECT_EQ(p[2], g);
      EXPECT_EQ(p[3], g);
    }
  EXPECT_EQ(pixels[width * 4], 0xAB);  // padding untouched
}

}  // namespace
