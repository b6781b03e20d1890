// Reads DDS files as the texture loaders of the original helper library did: 2D textures,
// cube maps (all six faces) and volume textures, with their mip chains, in the uncompressed,
// luminance, alpha, bump, packed-YUV, float and DXT1-5 formats.  It only locates each
// subresource inside the caller's bytes; nothing is converted or copied here (see
// pixel_convert.h for turning a subresource into ARGB words).
//
// Use:
//   DdsFile dds;
//   if (readDds(bytes, size, dds))
//     for (uint32_t face = 0; face < dds.faces; ++face)
//       for (uint32_t level = 0; level < dds.levels; ++level) {
//         const DdsSubresource& s = dds.subresource(face, level);
//         // bytes + s.offset holds s.depth slices of s.height rows of s.rowPitch bytes
//       }
//
// Every size is checked against the file length, and edges are limited to kMaxImageEdge (depth
// to kMaxDdsDepth), so a malformed file is refused rather than read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class DdsKind { Texture, CubeTexture, VolumeTexture };

struct DdsSubresource {
  uint32_t width = 0, height = 0, depth = 1;
  size_t offset = 0;      // from the start of the file
  size_t rowPitch = 0;    // bytes per row (per row of blocks for block formats)
  size_t slicePitch = 0;  // bytes per slice
};

struct DdsFile {
  DdsKind kind = DdsKind::Texture;
  uint32_t format = 0;  // a D3DFORMAT code
  uint32_t width = 0, height = 0, depth = 1;
  uint32_t levels = 1;
  uint32_t faces = 1;  // 6 for cube maps
  std::vector<DdsSubresource> subresources;  // face-major: face × levels + level

  const DdsSubresource& subresource(uint32_t face, uint32_t level) const {
    return subresources[face * levels + level];
  }
};

constexpr uint32_t kMaxDdsDepth = 2048;

// Pixel grouping of a format: blockWidth × blockHeight pixels take blockBytes bytes (1 × 1 for
// plain formats).  False for formats the reader does not know.
struct FormatBlock {
  uint32_t blockWidth = 1, blockHeight = 1, blockBytes = 0;
};
bool formatBlock(uint32_t format, FormatBlock& block);

bool isDdsFile(const void* data, size_t size);
bool readDds(const void* data, size_t size, DdsFile& out);
