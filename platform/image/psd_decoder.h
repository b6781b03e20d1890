// Decodes the merged picture of a Photoshop file (RGB colour mode, 8 or 16 bits per channel, raw
// or PackBits-compressed) into ARGB words.  Up to four channels are read: red, green, blue and
// alpha; missing colour channels are 0 and a missing alpha is opaque.  Colours of partly
// transparent pixels are stored blended over white, and are brought back from it.  A picture
// whose data ends early, or that is larger than kMaxImageEdge, is refused.
//
// Use:
//   if (isPsd(bytes, size)) ok = decodePsd(bytes, size, picture);
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/image/image_decoder.h"

bool isPsd(const uint8_t* bytes, size_t size);
bool decodePsd(const uint8_t* bytes, size_t size, ArgbImage& out);
