// Fuzzes the ".mini" reader with outside text, then lays out a fuzzer-chosen string in every
// mode with whatever font it accepted: neither may read outside the glyph table, divide by
// zero or overflow (the sanitizers watch).  The input's first byte is the string's length;
// the string is at the end, the file's text between.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "render/fonts/glyph_layout.h"
#include "render/fonts/mini_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t textLength = size - 1 < size_t(data[0]) ? size - 1 : size_t(data[0]);
  const std::string text(reinterpret_cast<const char*>(data + 1 + (size - 1 - textLength)),
                         textLength);
  const std::string file(reinterpret_cast<const char*>(data + 1), size - 1 - textLength);

  // Collected, not printed: each input's errors are looked at and dropped.
  std::vector<Diagnostic> errors;
  collectedDiagnostics = &errors;
  TextureFont font;
  MiniTextureLine texture;
  const bool read = readMiniFont(file.c_str(), "fuzz.mini", font, texture);
  collectedDiagnostics = nullptr;
  if (!read) return 0;
  font.loaded = true;

  std::vector<GlyphQuad> quads;
  StringLayout layouts[4];
  layouts[1].advance = 0.5f;
  layouts[1].lineSpacing = 3.0f;
  layouts[2].block = true;
  layouts[2].blockExtent = {4.0f, 4.0f, 0.0f};
  layouts[3].circle = true;
  layouts[3].radius = 2.0f;
  layouts[3].startAngle = 0.5f;
  for (const StringLayout& layout : layouts) layoutString(font, layout, text, quads);
  return 0;
}
