// The ".mini" font description reader: text in, glyph table and texture name out.
//
// The text is read as formatted input: decimal integers separated by any white space, first
// the eight header numbers (line height, inset x, inset y, two kept values, texture width,
// texture height, one ignored), then the rest of that line is skipped, the next line is the
// texture file name, then a record count N and N records of a code and eight numbers.
//
// Use:
//   TextureFont font;
//   MiniTextureLine texture;
//   if (readMiniFont(text, "fonts\\title.mini", font, texture)) ... load texture.name ...
//
// On refusal the font may be partly filled and one error naming the file, line and column is
// reported (core/diagnostics.h).  Refused: a number missing or malformed, a line height or texture size of 0
// or less (they divide), a name line longer than 1,023 characters, a count outside 0..256.
// Records whose code is outside 0..255 are read whole and dropped.  The texture is not
// loaded here; `loaded` is not set.
#pragma once

#include <string>

#include "render/fonts/texture_font.h"

// The texture file name and the line it is on, for messages about the texture.
struct MiniTextureLine {
  std::string name;
  int line = 0;
};

bool readMiniFont(const char* text, const std::string& fileName, TextureFont& font,
                  MiniTextureLine& texture);
