// DDS reading and writing: header fields, pixel-format rules, subresource layout of 2D, cube
// and volume files, and refusal of files that announce more data than they hold.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/d3d9_constants.h"
#include "platform/image/dds_layout.h"
#include "platform/image/dds_reader.h"
#include "platform/image/dds_writer.h"

namespace {

// Writes value little-endian into the four bytes from at; the vector must already reach at + 4.
void put(std::vector<uint8_t>& file, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A header built by hand from the file layout, so the reader is not checked against the writer.
std::vector<uint8_t> handHeader(uint32_t width, uint32_t height, uint32_t pfFlags, uint32_t fourCc,
                                uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  // The magic and 124-byte header fill 128 bytes; pixels follow at offset 128.
  std::vector<uint8_t> file(128, 0);
  put(file, 0, 0x20534444);
  // Offsets follow the DDS header: size at 4, flags 8, height 12, width 16, pixel-format size 76,
  // its flags 80, FourCC 84, bit count 88, masks 92 to 104, caps 108.
  put(file, 4, 124);
  put(file, 8, 0x1007);
  put(file, 12, height);
  put(file, 16, width);
  put(file, 76, 32);
  put(file, 80, pfFlags);
  put(file, 84, fourCc);
  put(file, 88, bits);
  put(file, 92, r);
  put(file, 96, g);
  put(file, 100, b);
  put(file, 104, a);
  put(file, 108, 0x1000);
  return file;
}

// Each case pairs pixel-format fields with the D3D format the reader must choose for them.
TEST(DdsReader, PixelFormatRules) {
  struct Case {
    uint32_t flags, fourCc, bits, r, g, b, a, format;
  };
  const Case cases[] = {
      {0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, D3DFMT_A8R8G8B8},
      {0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0, D3DFMT_X8R8G8B8},
      // Without DDPF_ALPHAPIXELS the alpha mask is not looked at.
      {0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, D3DFMT_X8R8G8B8},
      {0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0, D3DFMT_R5G6B5},
      {0x41, 0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, D3DFMT_A1R5G5B5},
      {0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0, D3DFMT_R8G8B8},
      {0x41, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, D3DFMT_A8B8G8R8},
      {0x20000, 0, 8, 0xFF, 0, 0, 0, D3DFMT_L8},
      {0x20001, 0, 16, 0xFF, 0, 0, 0xFF00, D3DFMT_A8L8},
      {0x2, 0, 8, 0, 0, 0, 0xFF, D3DFMT_A8},
      {0x80000, 0, 16, 0xFF, 0xFF00, 0, 0, D3DFMT_V8U8},
      {0x4, D3DFMT_DXT1, 0, 0, 0, 0, 0, D3DFMT_DXT1},
      {0x4, D3DFMT_DXT5, 0, 0, 0, 0, 0, D3DFMT_DXT5},
      {0x4, 113, 0, 0, 0, 0, 0, D3DFMT_A16B16G16R16F},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = handHeader(4, 4, c.flags, c.fourCc, c.bits, c.r, c.g, c.b, c.a);
    // 4 × 4 pixels at up to 16 bytes each, more than any case needs, so no case fails for size.
    file.resize(128 + 4 * 4 * 16, 0);  // room for the largest format
    DdsFile dds;
    ASSERT_TRUE(readDds(file.data(), file.size(), dds)) << c.format;
    EXPECT_EQ(dds.format, c.format);
    EXPECT_EQ(dds.kind, DdsKind::Texture);
    // Level 0 of a plain texture starts right after the 128-byte header.
    EXPECT_EQ(dds.subresource(0, 0).offset, 128u);
  }
}

TEST(DdsReader, RefusesBadFiles) {
  // 4 × 4 A8R8G8B8 needs exactly 64 bytes of pixels, so the good file has no spare byte and
  // dropping one makes it short.
  const std::vector<uint8_t> good = [] {
    std::vector<uint8_t> f = handHeader(4, 4, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    f.resize(128 + 64);
    return f;
  }();
  DdsFile dds;
  ASSERT_TRUE(readDds(good.data(), good.size(), dds));

  // Each variant rewrites one header word of the good file, so each breaks one rule only.
  auto changed = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> f = good;
    put(f, at, value);
    return f;
  };
  // Index 5 rewrites the FourCC while the flags still say uncompressed; the loop skips it, and it
  // is checked as readable afterwards.
  const std::vector<std::vector<uint8_t>> bad = {
      std::vector<uint8_t>(good.begin(), good.end() - 1),          // one byte short
      std::vector<uint8_t>(good.begin(), good.begin() + 100),      // header cut
      changed(0, 0x20534445),                                      // magic
      changed(4, 123),                                             // header size
      changed(76, 31),                                             // pixel-format size
      changed(84, 0x12345678) /* FOURCC flag not set: ignored */,
      changed(80, 0x4),                                            // FourCC 0 is no format
      changed(12, 0),                                              // height 0
      changed(16, 100000),                                         // width beyond the limit
      changed(112, 0x200 | 0x400),                                 // cube map with one face
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    if (i == 5) continue;  // the unused FourCC value does not make the file bad
    EXPECT_FALSE(readDds(bad[i].data(), bad[i].size(), dds)) << "case " << i;
  }
  EXPECT_TRUE(readDds(bad[5].data(), bad[5].size(), dds));
}

TEST(DdsReader, MipChainLayoutOfBlockFormats) {
  // 8 × 4 DXT1 with 4 levels: 8×4 → 2 blocks (16 bytes), 4×2 → 1 block, 2×1 → 1, 1×1 → 1.
  std::vector<uint8_t> file = handHeader(8, 4, 0x4, D3DFMT_DXT1, 0, 0, 0, 0, 0);
  // Adds a flag bit to the header flags and writes 4 levels at offset 28.
  put(file, 8, 0x1007 | 0x20000);
  put(file, 28, 4);
  // DXT1 keeps 4 × 4 texels in 8 bytes and a level narrower than 4 still takes a whole block: 16
  // bytes for 8 × 4, then 8 each, so offsets 128, 144, 152, 160.
  file.resize(128 + 16 + 8 + 8 + 8);
  DdsFile dds;
  ASSERT_TRUE(readDds(file.data(), file.size(), dds));
  ASSERT_EQ(dds.levels, 4u);
  const size_t offsets[] = {128, 144, 152, 160};
  const uint32_t widths[] = {8, 4, 2, 1}, heights[] = {4, 2, 1, 1};
  for (uint32_t level = 0; level < 4; ++level) {
    EXPECT_EQ(dds.subresource(0, level).offset, offsets[level]);
    EXPECT_EQ(dds.subresource(0, level).width, widths[level]);
    EXPECT_EQ(dds.subresource(0, level).height, heights[level]);
  }
  // A mip count beyond the full chain is cut to it (4 levels for an 8-wide texture).
  put(file, 28, 30);
  // Only the count changed; the pixel data already covers the 4 levels it is cut to.
  ASSERT_TRUE(readDds(file.data(), file.size(), dds));
  EXPECT_EQ(dds.levels, 4u);
}

// Each layout is written with distinct bytes in every subresource, read back, and each subresource
// compared where the reader says it lies.
TEST(DdsWriter, CubeAndVolumeRoundTrip) {
  struct Case {
    DdsKind kind;
    uint32_t faces, depth, levels, format;
  };
  const Case cases[] = {{DdsKind::CubeTexture, 6, 1, 2, D3DFMT_A8R8G8B8},
                        {DdsKind::VolumeTexture, 1, 4, 3, D3DFMT_A8R8G8B8},
                        {DdsKind::Texture, 1, 1, 3, D3DFMT_DXT5},
                        {DdsKind::Texture, 1, 1, 1, D3DFMT_L8}};
  for (const Case& c : cases) {
    DdsFile layout;
    layout.kind = c.kind;
    layout.format = c.format;
    layout.width = layout.height = 4;
    layout.depth = c.depth;
    layout.levels = c.levels;
    layout.faces = c.faces;
    std::vector<std::vector<uint8_t>> pixels;
    // A wrapping byte counter numbers every byte in order, so swapped or shifted subresources fail
    // the comparison.
    uint8_t next = 1;
    // Pushed face by face, each face's levels in order, the order the readback indexes with face *
    // levels + level.
    for (uint32_t face = 0; face < c.faces; ++face)
      for (uint32_t level = 0; level < c.levels; ++level) {
        // Depth halves with the edge but not below 1: the volume case's levels are 4 × 4 × 4, 2 ×
        // 2 × 2, 1 × 1 × 1.
        const uint32_t edge = 4 >> level, depth = std::max(1u, c.depth >> level);
        std::vector<uint8_t> bytes(ddsSubresourceSize(c.format, edge, edge, depth));
        for (uint8_t& b : bytes) b = next++;
        pixels.push_back(bytes);
      }
    std::vector<uint8_t> file;
    ASSERT_TRUE(writeDds(layout, pixels, file));
    DdsFile read;
    ASSERT_TRUE(readDds(file.data(), file.size(), read));
    EXPECT_EQ(read.kind, c.kind);
    EXPECT_EQ(read.format, c.format);
    EXPECT_EQ(read.levels, c.levels);
    EXPECT_EQ(read.faces, c.faces);
    EXPECT_EQ(read.depth, c.depth);
    for (uint32_t face = 0; face < c.faces; ++face)
      for (uint32_t level = 0; level < c.levels; ++level) {
        const std::vector<uint8_t>& expected = pixels[face * c.levels + level];
        const DdsSubresource& s = read.subresource(face, level);
        // The size check stops the test before memcmp could compare unequal lengths.
        ASSERT_EQ(s.slicePitch * s.depth, expected.size());
        // Offsets index the written file, so this checks the reader's layout agrees with the
        // writer's.
        EXPECT_EQ(0, std::memcmp(file.data() + s.offset, expected.data(), expected.size()));
      }
  }
}

TEST(DdsWriter, RefusesPixelsOfTheWrongSize) {
  DdsFile layout;
  // 2 × 2 A8R8G8B8 is 16 bytes: 15 bytes is refused, no subresource at all is refused and 16 is
  // written.
  layout.format = D3DFMT_A8R8G8B8;
  layout.width = layout.height = 2;
  std::vector<uint8_t> file;
  EXPECT_FALSE(writeDds(layout, {std::vector<uint8_t>(15)}, file));
  EXPECT_FALSE(writeDds(layout, {}, file));
  EXPECT_TRUE(writeDds(layout, {std::vector<uint8_t>(16)}, file));
}

}  // namespace
