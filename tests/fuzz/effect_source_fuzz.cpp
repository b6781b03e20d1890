// Feeds arbitrary bytes to the effect-file front end: it must report errors, never crash or
// read outside the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/effect/effect_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fx::EffectSource source;
  std::string errors;
  fx::parseEffect(std::string_view(reinterpret_cast<const char*>(data), size), &source, &errors);
  return 0;
}
