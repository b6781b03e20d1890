#include "render/fonts/mini_reader.h"

#include <cstdint>
#include <cstdio>
#include <limits>

namespace {

constexpr size_t kLongestNameLine = 1023;

// A read position in the zero-terminated text that knows its line for messages.
class MiniCursor {
 public:
  MiniCursor(const char* text, const std::string& fileName) : at_(text), fileName_(fileName) {}

  // Formatted input of one int32: white space skipped, an optional sign, decimal digits.
  bool readInt(int32_t& value, const char* what) {
    while (isSpace(*at_)) {
      if (*at_ == '\n') ++line_;
      ++at_;
    }
    const char* start = at_;
    const bool negative = *at_ == '-';
    if (*at_ == '-' || *at_ == '+') ++at_;
    int64_t magnitude = 0;
    const char* digits = at_;
    while (*at_ >= '0' && *at_ <= '9') {
      magnitude = magnitude * 10 + (*at_ - '0');
      if (magnitude > int64_t(std::numeric_limits<int32_t>::max()) + 1) return fail(start, what);
      ++at_;
    }
    if (at_ == digits) return fail(start, what);
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max()) return fail(start, what);
    value = static_cast<int32_t>(signedValue);
    lastContentLine_ = line_;
    return true;
  }

  void skipRestOfLine() {
    while (*at_ != '\0' && *at_ != '\n') ++at_;
    if (*at_ == '\n') {
      ++at_;
      ++line_;
    }
  }

  // The line up to its line feed (consumed), without trailing carriage returns and blanks.
  bool readNameLine(std::string& name) {
    const char* start = at_;
    while (*at_ != '\0' && *at_ != '\n') ++at_;
    size_t length = static_cast<size_t>(at_ - start);
    lastContentLine_ = line_;
    if (length > kLongestNameLine) {
      report("the texture name line is longer than 1,023 characters");
      return false;
    }
    if (*at_ == '\n') {
      ++at_;
      ++line_;
    }
    while (length > 0 && (start[length - 1] == '\r' || start[length - 1] == ' ' ||
                          start[length - 1] == '\t'))
      --length;
    name.assign(start, length);
    return true;
  }

  bool report(const std::string& problem) const { return reportAt(line_, problem); }

  bool reportAt(int line, const std::string& problem) const {
    std::fprintf(stderr, "%s:%d: %s\n", fileName_.c_str(), line, problem.c_str());
    return false;
  }

  int line() const { return line_; }

 private:
  static bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  }

  // A number missing at the end of the text is reported where the text's content ends.
  bool fail(const char* start, const char* what) {
    at_ = start;
    return reportAt(*start == '\0' ? lastContentLine_ : line_,
                    std::string("expected ") + what + ", a whole number");
  }

  const char* at_;
  const std::string& fileName_;
  int line_ = 1;
  int lastContentLine_ = 1;
};

bool readHeader(MiniCursor& in, TextureFont& font) {
  int32_t ignored = 0;
  if (!in.readInt(font.lineHeight, "the line height")) return false;
  const int lineHeightLine = in.line();
  if (!in.readInt(font.insetX, "the horizontal inset") ||
      !in.readInt(font.insetY, "the vertical inset") || !in.readInt(font.header4, "header value 4") ||
      !in.readInt(font.header5, "header value 5") ||
      !in.readInt(font.textureWidth, "the texture width") ||
      !in.readInt(font.textureHeight, "the texture height") ||
      !in.readInt(ignored, "header value 8"))
    return false;
  if (font.lineHeight <= 0)
    return in.reportAt(lineHeightLine, "the line height " + std::to_string(font.lineHeight) +
                                           " must be more than 0");
  if (font.textureWidth <= 0 || font.textureHeight <= 0)
    return in.report("the texture size " + std::to_string(font.textureWidth) + " x " +
                     std::to_string(font.textureHeight) + " must be more than 0 each way");
  return true;
}

bool readRecords(MiniCursor& in, TextureFont& font) {
  int32_t count = 0;
  if (!in.readInt(count, "the glyph count")) return false;
  if (count < 0 || count > TextureFont::kGlyphCount)
    return in.report("the glyph count " + std::to_string(count) + " is outside 0..256");
  for (int32_t i = 0; i < count; ++i) {
    int32_t code = 0;
    FontGlyph glyph;
    int32_t ignored = 0;
    if (!in.readInt(code, "a glyph's character code") || !in.readInt(glyph.srcX, "a glyph's x") ||
        !in.readInt(glyph.srcY, "a glyph's y") || !in.readInt(glyph.srcWidth, "a glyph's width") ||
        !in.readInt(glyph.srcHeight, "a glyph's height") ||
        !in.readInt(glyph.reserved1, "a glyph's value 6") ||
        !in.readInt(glyph.top, "a glyph's top") ||
        !in.readInt(glyph.reserved2, "a glyph's value 8") ||
        !in.readInt(ignored, "a glyph's value 9"))
      return false;
    if (code < 0 || code >= TextureFont::kGlyphCount) continue;
    glyph.present = true;
    font.glyphs[static_cast<size_t>(code)] = glyph;
  }
  return true;
}

}  // namespace

bool readMiniFont(const char* text, const std::string& fileName, TextureFont& font,
                  MiniTextureLine& texture) {
  MiniCursor in(text, fileName);
  if (!readHeader(in, font)) return false;
  in.skipRestOfLine();
  texture.line = in.line();
  if (!in.readNameLine(texture.name)) return false;
  return readRecords(in, font);
}
