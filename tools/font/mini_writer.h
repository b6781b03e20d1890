// Writing a baked font: the ".mini" description in the layout the player reads (CR LF line
// ends, the texture name followed by a blank and a carriage return) and the glyph texture as
// an uncompressed 32-bit TGA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MiniGlyphRecord {
  int code = 0;
  int srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0;
  int reserved1 = 0;
  int top = 0;
  int reserved2 = 0;
};

struct MiniFontFile {
  int lineHeight = 0;
  int insetX = 0, insetY = 0;
  int header4 = 0, header5 = 0;
  int textureWidth = 0, textureHeight = 0;
  std::string textureName;
  std::vector<MiniGlyphRecord> glyphs;
};

std::string miniText(const MiniFontFile& font);

// `bgra` holds width × height pixels, rows top to bottom, 4 bytes each (B, G, R, A).
bool writeTga(const std::string& path, int width, int height, const std::vector<uint8_t>& bgra,
              std::string& error);

bool writeTextFile(const std::string& path, const std::string& text, std::string& error);
