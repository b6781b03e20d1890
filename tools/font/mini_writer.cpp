/*
 * Serialises a baked font. `miniText` writes the header, texture name, glyph count and one line
 * per glyph as space-separated decimals ending in CR LF, and each header and glyph line closes
 * with a 0. `writeTga` puts an 18-byte TGA header before the BGRA pixels. Both files reach disk
 * through `writeBytes`, which puts a message in `error` when writing fails.
 */
#include "tools/font/mini_writer.h"

#include <fstream>

namespace {

constexpr uint8_t kTgaTrueColour = 2;
constexpr uint8_t kTgaTopLeftOrigin = 0x20;
constexpr uint8_t kTgaAlphaBits = 8;

// For example, {12, 0, 3} becomes "12 0 3\r\n", with no trailing blank.
void appendNumbers(std::string& text, std::initializer_list<int> numbers) {
  bool first = true;
  for (const int n : numbers) {
    if (!first) text += ' ';
    first = false;
    text += std::to_string(n);
  }
  text += "\r\n";
}

bool writeBytes(const std::string& path, const char* data, size_t size, std::string& error) {
  std::ofstream out(path, std::ios::binary);
  out.write(data, static_cast<std::streamsize>(size));
  out.close();
  // The stream is checked after `close`, so a failed final flush also counts as a failure.
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

std::string miniText(const MiniFontFile& font) {
  std::string text;
  appendNumbers(text, {font.lineHeight, font.insetX, font.insetY, font.header4, font.header5,
                       font.textureWidth, font.textureHeight, 0});
  text += font.textureName + " \r\n";
  appendNumbers(text, {static_cast<int>(font.glyphs.size())});
  for (const MiniGlyphRecord& g : font.glyphs)
    appendNumbers(text, {g.code, g.srcX, g.srcY, g.srcWidth, g.srcHeight, g.reserved1, g.top,
                         g.reserved2, 0});
  return text;
}

bool writeTga(const std::string& path, int width, int height, const std::vector<uint8_t>& bgra,
              std::string& error) {
  std::vector<uint8_t> bytes(18, 0);
  bytes[2] = kTgaTrueColour;
  // TGA stores width and height as little-endian 16-bit values, so 300 becomes 0x2C, 0x01.
  bytes[12] = static_cast<uint8_t>(width & 0xFF);
  bytes[13] = static_cast<uint8_t>(width >> 8);
  bytes[14] = static_cast<uint8_t>(height & 0xFF);
  bytes[15] = static_cast<uint8_t>(height >> 8);
  bytes[16] = 32;
  // Bit 5 puts the origin at the top left, and the low bits give 8 alpha bits: 0x28.
  bytes[17] = kTgaTopLeftOrigin | kTgaAlphaBits;
  bytes.insert(bytes.end(), bgra.begin(), bgra.end());
  return writeBytes(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), error);
}

bool writeTextFile(const std::string& path, const std::string& text, std::string& error) {
  return writeBytes(path, text.data(), text.size(), error);
}
