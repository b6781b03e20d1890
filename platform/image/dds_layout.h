// The DDS file's fixed numbers: magic, header sizes and the flag bits the reader and the writer
// share.
#pragma once

#include <cstddef>
#include <cstdint>

// isDdsFile reads the first four file bytes as a little-endian word and compares them with this
// value.
constexpr uint32_t kDdsMagic = 0x20534444;  // "DDS "
constexpr uint32_t kDdsHeaderSize = 124;
constexpr uint32_t kDdsPixelFormatSize = 32;
// This is the 4-byte magic plus the 124-byte header: readDds refuses shorter files and places the
// first subresource here.
constexpr size_t kDdsDataOffset = 128;

constexpr uint32_t DDSD_CAPS = 0x00000001;
constexpr uint32_t DDSD_HEIGHT = 0x00000002;
constexpr uint32_t DDSD_WIDTH = 0x00000004;
constexpr uint32_t DDSD_PITCH = 0x00000008;
constexpr uint32_t DDSD_PIXELFORMAT = 0x00001000;
// readDds reads the level count only when this bit is set; otherwise the file has one level.
constexpr uint32_t DDSD_MIPMAPCOUNT = 0x00020000;
constexpr uint32_t DDSD_LINEARSIZE = 0x00080000;
constexpr uint32_t DDSD_DEPTH = 0x00800000;

constexpr uint32_t DDPF_ALPHAPIXELS = 0x00000001;
constexpr uint32_t DDPF_ALPHA = 0x00000002;
constexpr uint32_t DDPF_FOURCC = 0x00000004;
constexpr uint32_t DDPF_RGB = 0x00000040;
constexpr uint32_t DDPF_LUMINANCE = 0x00020000;
constexpr uint32_t DDPF_BUMPDUDV = 0x00080000;

constexpr uint32_t DDSCAPS_COMPLEX = 0x00000008;
constexpr uint32_t DDSCAPS_TEXTURE = 0x00001000;
constexpr uint32_t DDSCAPS_MIPMAP = 0x00400000;

// readDds tests the volume bit before the cube bit, and accepts a cube map only when all six face
// bits are set.
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x00000200;
constexpr uint32_t DDSCAPS2_CUBEMAP_ALLFACES = 0x0000FC00;
constexpr uint32_t DDSCAPS2_VOLUME = 0x00200000;
