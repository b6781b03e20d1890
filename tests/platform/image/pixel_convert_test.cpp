// Pixel formats to ARGB: DXT block rules (four- and three-colour blocks, explicit and
// interpolated alpha) and the plain formats, with expected words worked out from the
// formats' definitions.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/d3d9_constants.h"
#include "platform/image/pixel_convert.h"

namespace {

TEST(PixelConvert, Dxt1FourAndThreeColourBlocks) {
  // c0 = pure red, c1 = pure blue (c0 > c1): c2 = (2·c0 + c1 + 1) / 3, c3 = (c0 + 2·c1 + 1) / 3.
  const uint8_t fourColour[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
  uint32_t texels[16];
  decodeDxtBlock(D3DFMT_DXT1, fourColour, texels);
  EXPECT_EQ(texels[0], 0xFFFF0000u);
  EXPECT_EQ(texels[1], 0xFF0000FFu);
  EXPECT_EQ(texels[2], 0xFFAA0055u);
  EXPECT_EQ(texels[3], 0xFF5500AAu);
  EXPECT_EQ(texels[15], 0xFFFF0000u);

  // c0 = blue ≤ c1 = red: c2 is the mean, index 3 is transparent black.
  const uint8_t threeColour[8] = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0};
  decodeDxtBlock(D3DFMT_DXT1, threeColour, texels);
  EXPECT_EQ(texels[2], 0xFF7F007Fu);
  EXPECT_EQ(texels[3], 0x00000000u);
}

TEST(PixelConvert, DxtAlphaBlocks) {
  uint32_t texels[16];
  // DXT3: texel 0 alpha 15 → 255, texel 1 alpha 8 → 136; colour block always four-colour.
  uint8_t dxt3[16] = {0x8F, 0, 0, 0, 0, 0, 0, 0, 0x1F, 0x00, 0x00, 0xF8, 0, 0, 0, 0};
  decodeDxtBlock(D3DFMT_DXT3, dxt3, texels);
  EXPECT_EQ(texels[0], 0xFF0000FFu);
  EXPECT_EQ(texels[1], 0x880000FFu);
  EXPECT_EQ(texels[2], 0x000000FFu);

  // DXT5, a0 = 200 > a1 = 100: index 2 → (6·200 + 100) / 7 = 185, index 7 → 800 / 7 = 114.
  // Texel 0 uses index 2, texel 1 index 7: bits 0-2 = 010, bits 3-5 = 111.
  uint8_t dxt5[16] = {200, 100, 0x3A, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  decodeDxtBlock(D3DFMT_DXT5, dxt5, texels);
  EXPECT_EQ(texels[0] >> 24, 185u);
  EXPECT_EQ(texels[1] >> 24, 114u);
  EXPECT_EQ(texels[2] >> 24, 200u);
  // a0 = 100 ≤ a1 = 200: index 2 → (4·100 + 200) / 5 = 120, index 6 → 0, index 7 → 255.
  uint8_t dxt5six[16] = {100, 200, 0xF2, 0x01, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  decodeDxtBlock(D3DFMT_DXT5, dxt5six, texels);
  EXPECT_EQ(texels[0] >> 24, 120u);
  EXPECT_EQ(texels[1] >> 24, 0u);
  EXPECT_EQ(texels[2] >> 24, 255u);
  EXPECT_EQ(texels[3] >> 24, 100u);
}

TEST(PixelConvert, PlainFormats) {
  struct Case {
    uint32_t format;
    std::vector<uint8_t> bytes;
    uint32_t expected;
  };
  const Case cases[] = {
      {D3DFMT_A8R8G8B8, {0x01, 0x02, 0x03, 0x04}, 0x04030201},
      {D3DFMT_X8R8G8B8, {0x01, 0x02, 0x03, 0x04}, 0xFF030201},
      {D3DFMT_A8B8G8R8, {0x01, 0x02, 0x03, 0x04}, 0x04010203},
      {D3DFMT_R8G8B8, {0x01, 0x02, 0x03}, 0xFF030201},
      {D3DFMT_R5G6B5, {0x00, 0xF8}, 0xFFFF0000},
      {D3DFMT_R5G6B5, {0xE0, 0x07}, 0xFF00FF00},
      {D3DFMT_A1R5G5B5, {0x1F, 0x80}, 0xFF0000FF},
      {D3DFMT_X1R5G5B5, {0x1F, 0x00}, 0xFF0000FF},
      {D3DFMT_A4R4G4B4, {0x00, 0x8F}, 0x88FF0000},
      {D3DFMT_L8, {0x40}, 0xFF404040},
      {D3DFMT_A8L8, {0x10, 0x80}, 0x80101010},
      {D3DFMT_A8, {0x7F}, 0x7F000000},
      {D3DFMT_L16, {0x34, 0x12}, 0xFF121212},
  };
  for (const Case& c : cases) {
    uint32_t out = 0;
    ASSERT_TRUE(convertToArgb(c.format, c.bytes.data(), c.bytes.size(), 1, 1, &out)) << c.format;
    EXPECT_EQ(out, c.expected) << "format " << c.format;
  }
  uint32_t out = 0;
  const uint8_t half[8] = {};
  EXPECT_FALSE(convertToArgb(D3DFMT_A16B16G16R16F, half, 8, 1, 1, &out));
}

TEST(PixelConvert, DxtSurfaceSmallerThanABlock) {
  // A 2 × 2 level still occupies one block; only its four texels are written.
  const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x05, 0x05, 0, 0};
  std::vector<uint32_t> out(4, 0xDEADBEEF);
  ASSERT_TRUE(convertToArgb(D3DFMT_DXT1, block, 8, 2, 2, out.data()));
  EXPECT_EQ(out[0], 0xFF0000FFu);
  EXPECT_EQ(out[1], 0xFF0000FFu);
  EXPECT_EQ(out[2], 0xFF0000FFu);
  EXPECT_EQ(out[3], 0xFF0000FFu);
}

}  // namespace
