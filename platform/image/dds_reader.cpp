// DDS header parsing: the pixel-format rules are checked in the order the original loader
// used, and the whole file must hold every subresource it announces.
#include "platform/image/dds_reader.h"

#include "platform/gfx/d3d9_constants.h"
#include "platform/image/dds_layout.h"
#include "platform/image/dds_pixel_format.h"
#include "platform/image/image_decoder.h"

namespace {

// Assembles the word byte by byte, so the result is little-endian on any host; the caller must
// supply four readable bytes.
uint32_t readDword(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Counts halvings of the largest edge down to 1, plus one: 256 × 64 × 1 gives 256, 128, …, 1,
// which is 9 levels.
uint32_t fullChainLength(uint32_t width, uint32_t height, uint32_t depth) {
  uint32_t edge = width > height ? width : height;
  if (depth > edge) edge = depth;
  uint32_t levels = 1;
  while (edge > 1) {
    edge >>= 1;
    ++levels;
  }
  return levels;
}

}  // namespace

// readDds uses these groupings to work out pitches. Packed-YUV formats store two pixels in 4
// bytes, and DXT formats store 4 × 4 pixel blocks. D3DFMT_UNKNOWN and any unlisted code fall to
// false, so the file is refused.
bool formatBlock(uint32_t format, FormatBlock& block) {
  switch (format) {
    case D3DFMT_DXT1: block = {4, 4, 8}; return true;
    case D3DFMT_DXT2: case D3DFMT_DXT3: case D3DFMT_DXT4: case D3DFMT_DXT5:
      block = {4, 4, 16}; return true;
    case D3DFMT_UYVY: case D3DFMT_YUY2: case D3DFMT_R8G8_B8G8: case D3DFMT_G8R8_G8B8:
      block = {2, 1, 4}; return true;
    case D3DFMT_R3G3B2: case D3DFMT_A8: case D3DFMT_L8: case D3DFMT_A4L4:
      block = {1, 1, 1}; return true;
    case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: case D3DFMT_A8R3G3B2: case D3DFMT_A8L8: case D3DFMT_L16:
    case D3DFMT_V8U8: case D3DFMT_R16F:
      block = {1, 1, 2}; return true;
    case D3DFMT_R8G8B8: block = {1, 1, 3}; return true;
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_A2B10G10R10: case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8: case D3DFMT_G16R16: case D3DFMT_A2R10G10B10: case D3DFMT_V16U16:
    case D3DFMT_G16R16F: case D3DFMT_R32F:
      block = {1, 1, 4}; return true;
    case D3DFMT_A16B16G16R16F: case D3DFMT_G32R32F: block = {1, 1, 8}; return true;
    case D3DFMT_A32B32G32R32F: block = {1, 1, 16}; return true;
    default: return false;
  }
}

bool isDdsFile(const void* data, size_t size) {
  return data != nullptr && size >= 4 && readDword(static_cast<const uint8_t*>(data)) == kDdsMagic;
}

// Offsets below are relative to the header, which starts at file byte 4 after the magic.
bool readDds(const void* data, size_t size, DdsFile& out) {
  out = DdsFile{};
  if (!isDdsFile(data, size) || size < kDdsDataOffset) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  const uint8_t* header = bytes + 4;
  // Both size fields must match exactly, or the offsets read after this point would not mean what
  // they say.
  if (readDword(header) != kDdsHeaderSize || readDword(header + 72) != kDdsPixelFormatSize)
    return false;

  const uint32_t flags = readDword(header + 4);
  const uint32_t caps2 = readDword(header + 108);
  out.height = readDword(header + 8);
  out.width = readDword(header + 12);
  DdsPixelFormat pf;
  pf.flags = readDword(header + 76);
  pf.fourCc = readDword(header + 80);
  pf.bitCount = readDword(header + 84);
  pf.rMask = readDword(header + 88);
  pf.gMask = readDword(header + 92);
  pf.bMask = readDword(header + 96);
  pf.aMask = readDword(header + 100);
  out.format = formatFromPixelFormat(pf);
  FormatBlock block;
  if (!formatBlock(out.format, block)) return false;
  if (out.width == 0 || out.height == 0 || out.width > kMaxImageEdge || out.height > kMaxImageEdge)
    return false;

  // A file with both the volume and the cube bits is read as a volume. Depth is read only here;
  // other kinds keep depth 1, so it does not lengthen their mip chain.
  if (caps2 & DDSCAPS2_VOLUME) {
    out.kind = DdsKind::VolumeTexture;
    out.depth = readDword(header + 20);
    if (out.depth == 0 || out.depth > kMaxDdsDepth) return false;
  } else if (caps2 & DDSCAPS2_CUBEMAP) {
    // Partial cube maps and non-square faces are refused.
    if ((caps2 & DDSCAPS2_CUBEMAP_ALLFACES) != DDSCAPS2_CUBEMAP_ALLFACES) return false;
    if (out.width != out.height) return false;
    out.kind = DdsKind::CubeTexture;
    out.faces = 6;
  }

  // A count of 0 with the flag set is read as one level; a count beyond the full chain is cut
  // to it, since no level can be smaller than 1 × 1.
  out.levels = (flags & DDSD_MIPMAPCOUNT) ? readDword(header + 24) : 1;
  if (out.levels == 0) out.levels = 1;
  const uint32_t chain = fullChainLength(out.width, out.height, out.depth);
  if (out.levels > chain) out.levels = chain;

  size_t offset = kDdsDataOffset;
  // The loops run face by face, then level by level, which is the order that subresource(face,
  // level) indexes.
  for (uint32_t face = 0; face < out.faces; ++face) {
    for (uint32_t level = 0; level < out.levels; ++level) {
      DdsSubresource s;
      // Halving stops at 1. At level 8 of a 256 × 64 file, 256 >> 8 = 1 and 64 >> 8 = 0, so the
      // height becomes 1.
      s.width = out.width >> level ? out.width >> level : 1;
      s.height = out.height >> level ? out.height >> level : 1;
      const uint32_t depthAtLevel = out.depth >> level;
      s.depth = depthAtLevel ? depthAtLevel : 1;
      // The size is rounded up to whole blocks. A 10 × 6 DXT1 level gives 3 × 2 blocks, a rowPitch
      // of 24 and a slicePitch of 48.
      const size_t blocksWide = (s.width + block.blockWidth - 1) / block.blockWidth;
      const size_t blocksHigh = (s.height + block.blockHeight - 1) / block.blockHeight;
      s.rowPitch = blocksWide * block.blockBytes;
      s.slicePitch = s.rowPitch * blocksHigh;
      s.offset = offset;
      const size_t levelSize = s.slicePitch * s.depth;  // edges ≤ 8192 keep this far from overflow
      // Each step adds only a size that fits, so offset never exceeds size and size - offset
      // cannot wrap.
      if (levelSize > size - offset) return false;
      offset += levelSize;
      out.subresources.push_back(s);
    }
  }
  // On success subresources holds faces × levels entries, each lying wholly inside the file.
  return true;
}
