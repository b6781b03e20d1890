// Feeds arbitrary bytes to the DDS reader, then converts every subresource it accepts, so any
// layout the reader lets through is also read in full.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/image/dds_reader.h"
#include "platform/image/pixel_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DdsFile dds;
  if (!readDds(data, size, dds)) return 0;
  std::vector<uint32_t> argb;
  for (const DdsSubresource& s : dds.subresources) {
    if (s.offset + s.slicePitch * s.depth > size) __builtin_trap();
    argb.resize(static_cast<size_t>(s.width) * s.height);
    for (uint32_t slice = 0; slice < s.depth; ++slice)
      convertToArgb(dds.format, data + s.offset + slice * s.slicePitch, s.rowPitch, s.width,
                    s.height, argb.data());
  }
  return 0;
}
