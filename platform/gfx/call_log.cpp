// Argument formatting of the call log.  See call_log.h.
#include "platform/gfx/call_log.h"

namespace gfx {

// Pads to eight uppercase hex digits, so 255 prints as "0x000000FF"; the 16-byte buffer holds
// those 10 characters and the terminator.
std::string CallLog::format(Hex value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value.value);
  return text;
}

std::string CallLog::format(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string CallLog::format(const ResourceName& value) {
  if (value.id == 0) return "null";
  return std::string(value.kind) + "#" + std::to_string(value.id);
}

// Prints the 16 elements row by row (i / 4 is the row, i % 4 the column), space-separated inside
// brackets, each through the float overload.
std::string CallLog::format(const Matrix& value) {
  if (!value.value) return "null";
  std::string text = "[";
  for (int i = 0; i < 16; ++i) {
    if (i) text += ' ';
    text += format(value.value->m[i / 4][i % 4]);
  }
  return text + "]";
}

}  // namespace gfx
