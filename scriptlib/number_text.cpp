// Number-to-text conversions with the formats of a default formatted output stream.
#include "scriptlib/number_text.h"

#include <cstdio>

namespace {

// snprintf returns the length it wrote; a negative result, which it gives on an encoding error,
// yields an empty string. The four formats below stay far under 64 characters.
template <class T>
std::string formatted(const char* format, T value) {
  char text[64];
  const int length = std::snprintf(text, sizeof text, format, value);
  return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

}  // namespace

std::string textOfDouble(double value) { return formatted("%g", value); }
std::string textOfInt(int32_t value) { return formatted("%d", value); }
std::string textOfUint(uint32_t value) { return formatted("%u", value); }
std::string textOfBits(uint32_t value) { return formatted("%x", value); }
