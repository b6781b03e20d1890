// Feeds arbitrary bytes to the effect-file front end, preprocessor first, and to the HLSL
// rewrite pass: they must report errors, never crash or read outside the text.  Every
// #include reads the input again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/effect/effect_preprocessor.h"
#include "platform/effect/effect_source.h"
#include "platform/effect/hlsl_rewrite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string preprocessed, errors;
  const fx::IncludeReader reader = [&](const std::string&, std::string* included) {
    *included = std::string(text);
    return true;
  };
  fx::EffectSource source;
  fx::parseEffect(text, &source, &errors);
  if (fx::preprocessEffect(text, "fuzz.fx", {{"FUZZ", "1"}}, reader, &preprocessed, &errors) &&
      fx::parseEffect(preprocessed, &source, &errors, "fuzz.fx"))
    fx::rewriteHlsl(source.shaderCode);
  fx::rewriteHlsl(std::string(text));
  return 0;
}
