// Writes DDS files that dds_reader.h (and the original helper library) read back: 2D, cube and
// volume textures with their mip chains in any format the pixel-format table describes.
//
// Use:
//   DdsFile layout;  layout.kind = DdsKind::CubeTexture; layout.format = D3DFMT_A8R8G8B8;
//   layout.width = layout.height = 64; layout.levels = 1; layout.faces = 6;
//   std::vector<std::vector<uint8_t>> pixels(6);  // face-major, rows of formatBlock() bytes,
//                                                 // no padding between rows
//   std::vector<uint8_t> file;
//   if (writeDds(layout, pixels, file)) { /* file holds the bytes */ }
#pragma once

#include <cstdint>
#include <vector>

#include "platform/image/dds_reader.h"

// `layout.subresources` is ignored; each entry of `pixels` holds one subresource (face-major),
// tightly packed, and must have exactly the size the format and that level's size give.
bool writeDds(const DdsFile& layout, const std::vector<std::vector<uint8_t>>& pixels,
              std::vector<uint8_t>& file);

// Bytes of one tightly packed subresource of the format at that size; 0 for unknown formats.
size_t ddsSubresourceSize(uint32_t format, uint32_t width, uint32_t height, uint32_t depth);
