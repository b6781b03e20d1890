// The header follows the writer-side rules: pitch for plain formats, linear size for block
// formats, the mip count and the cube or volume capability bits only where they apply.
#include "platform/image/dds_writer.h"

#include "platform/image/dds_layout.h"
#include "platform/image/dds_pixel_format.h"

namespace {

// Stores `value` little-endian in the four bytes at `at`, which must already exist; writeDds sizes
// the header before any call.
void putDword(std::vector<uint8_t>& file, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Edge of a mip level, halved per level but never below 1. Example: 64 at level 3 gives 8; 5 at
// level 4 gives 5 >> 4 = 0, so 1.
uint32_t levelEdge(uint32_t edge, uint32_t level) { return edge >> level ? edge >> level : 1; }

}  // namespace

// Counts whole blocks across and down, rounding up, then multiplies by the block's bytes and the
// slices. Example: 4 × 4 blocks of 8 bytes at 10 × 6 give 3 × 2 blocks, so 48 bytes per slice. For
// 1 × 1 blocks the counts are the pixel counts.
size_t ddsSubresourceSize(uint32_t format, uint32_t width, uint32_t height, uint32_t depth) {
  FormatBlock block;
  if (!formatBlock(format, block)) return 0;
  const size_t wide = (width + block.blockWidth - 1) / block.blockWidth;
  const size_t high = (height + block.blockHeight - 1) / block.blockHeight;
  return wide * block.blockBytes * high * depth;
}

bool writeDds(const DdsFile& layout, const std::vector<std::vector<uint8_t>>& pixels,
              std::vector<uint8_t>& file) {
  DdsPixelFormat pf;
  FormatBlock block;
  // The pixel-format fields and the block geometry must both be known, or nothing is written.
  if (!pixelFormatFromFormat(layout.format, pf) || !formatBlock(layout.format, block)) return false;
  const uint32_t faces = layout.kind == DdsKind::CubeTexture ? 6 : 1;
  // Only volume textures take their depth from the layout; 2D and cube textures have one slice.
  const uint32_t depth = layout.kind == DdsKind::VolumeTexture ? layout.depth : 1;
  if (layout.width == 0 || layout.height == 0 || depth == 0 || layout.levels == 0) return false;
  // One entry per face and level, face-major: the entry for (face, level) is at face × levels +
  // level.
  if (pixels.size() != size_t{faces} * layout.levels) return false;
  // Each entry must be exactly the tight size at its level's edges, so the data can be appended
  // with no offsets. Example: 1 × 1 blocks of 4 bytes, 64 × 64, level 1: 32 × 32 × 4 = 4096 bytes.
  for (uint32_t face = 0; face < faces; ++face)
    for (uint32_t level = 0; level < layout.levels; ++level)
      if (pixels[face * layout.levels + level].size() !=
          ddsSubresourceSize(layout.format, levelEdge(layout.width, level),
                             levelEdge(layout.height, level), levelEdge(depth, level)))
        return false;

  // Zero-fills everything up to kDdsDataOffset, so header bytes not written below stay zero.
  file.assign(kDdsDataOffset, 0);
  // A block that spans more than one pixel marks a compressed format, which gets a linear size
  // instead of a pitch.
  const bool blocks = block.blockWidth > 1 || block.blockHeight > 1;
  uint32_t flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  flags |= blocks ? DDSD_LINEARSIZE : DDSD_PITCH;
  if (layout.levels > 1) flags |= DDSD_MIPMAPCOUNT;
  if (layout.kind == DdsKind::VolumeTexture) flags |= DDSD_DEPTH;
  uint32_t caps = DDSCAPS_TEXTURE;
  if (layout.levels > 1) caps |= DDSCAPS_COMPLEX | DDSCAPS_MIPMAP;
  // Cube and volume textures are complex even with a single level.
  if (layout.kind != DdsKind::Texture) caps |= DDSCAPS_COMPLEX;
  uint32_t caps2 = 0;
  if (layout.kind == DdsKind::CubeTexture) caps2 = DDSCAPS2_CUBEMAP | DDSCAPS2_CUBEMAP_ALLFACES;
  if (layout.kind == DdsKind::VolumeTexture) caps2 = DDSCAPS2_VOLUME;
  // Block formats store the size of the whole top level; plain formats store one row of it.
  // Example: 64 wide at 4 bytes per pixel gives a pitch of 256.
  const uint32_t pitchOrSize =
      blocks ? static_cast<uint32_t>(ddsSubresourceSize(layout.format, layout.width, layout.height, 1))
             : static_cast<uint32_t>(ddsSubresourceSize(layout.format, layout.width, 1, 1));

  putDword(file, 0, kDdsMagic);
  putDword(file, 4, kDdsHeaderSize);
  putDword(file, 8, flags);
  putDword(file, 12, layout.height);
  putDword(file, 16, layout.width);
  putDword(file, 20, pitchOrSize);
  // Depth and mip count are written as 0 when their DDSD flags are not set.
  putDword(file, 24, layout.kind == DdsKind::VolumeTexture ? depth : 0);
  putDword(file, 28, layout.levels > 1 ? layout.levels : 0);
  putDword(file, 76, kDdsPixelFormatSize);
  putDword(file, 80, pf.flags);
  putDword(file, 84, pf.fourCc);
  putDword(file, 88, pf.bitCount);
  putDword(file, 92, pf.rMask);
  putDword(file, 96, pf.gMask);
  putDword(file, 100, pf.bMask);
  putDword(file, 104, pf.aMask);
  putDword(file, 108, caps);
  putDword(file, 112, caps2);
  // The data follows the header in the same face-major order the sizes were checked in.
  for (const std::vector<uint8_t>& subresource : pixels)
    file.insert(file.end(), subresource.begin(), subresource.end());
  return true;
}
