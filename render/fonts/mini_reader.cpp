/*
 * Parses a ".mini" font's text into a TextureFont and a texture name, and on the first problem
 * reports one diagnostic with file, line, column and the quoted line. MiniCursor holds the read
 * position and contentEnd_, the end of the last item read successfully. readMiniFont runs
 * readHeader, skips the rest of that line, reads the name line, then runs readRecords. Each step
 * returns false on its first error, and the caller stops there.
 */
#include "render/fonts/mini_reader.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/diagnostics.h"

namespace {

constexpr size_t kLongestNameLine = 1023;

// A read position in the zero-terminated text; reports name the line and column of a place.
class MiniCursor {
 public:
  MiniCursor(const char* text, const std::string& fileName)
      : text_(text), at_(text), contentEnd_(text), fileName_(fileName) {}

  // Formatted input of one int32: white space skipped, an optional sign, decimal digits.
  // `where` is set to the number's first character (or where one was expected).
  bool readInt(int32_t& value, const char* what, const char** where = nullptr) {
    while (isSpace(*at_)) ++at_;
    // fail() rewinds to this point, and reports point at it.
    const char* start = at_;
    if (where != nullptr) *where = start;
    const bool negative = *at_ == '-';
    if (*at_ == '-' || *at_ == '+') ++at_;
    int64_t magnitude = 0;
    const char* digits = at_;
    while (*at_ >= '0' && *at_ <= '9') {
      magnitude = magnitude * 10 + (*at_ - '0');
      // Allows up to 2^31 so that "-2147483648" parses, and stops before int64 could overflow
      // however many digits follow; "2147483648" passes here but is refused below.
      if (magnitude > int64_t(std::numeric_limits<int32_t>::max()) + 1) return fail(start, what);
      ++at_;
    }
    // A lone sign, or no digit at all, is malformed.
    if (at_ == digits) return fail(start, what);
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max()) return fail(start, what);
    value = static_cast<int32_t>(signedValue);
    // Moves only on success, so end-of-text errors point after the last good number.
    contentEnd_ = at_;
    return true;
  }

  void skipRestOfLine() {
    while (*at_ != '\0' && *at_ != '\n') ++at_;
    // The line feed is consumed so the next read starts on the following line; at the end of the
    // text the cursor stays on the terminator.
    if (*at_ == '\n') ++at_;
  }

  // The line up to its line feed (consumed), without trailing carriage returns and blanks.
  bool readNameLine(std::string& name) {
    // No white space is skipped here, so leading blanks stay in the name and an empty line gives
    // an empty name. The length limit counts the trailing blanks and carriage returns that are
    // trimmed afterwards.
    const char* start = at_;
    while (*at_ != '\0' && *at_ != '\n') ++at_;
    size_t length = static_cast<size_t>(at_ - start);
    if (length > kLongestNameLine)
      return report(start, "the texture name line is longer than 1,023 characters");
    contentEnd_ = at_;
    if (*at_ == '\n') ++at_;
    while (length > 0 && (start[length - 1] == '\r' || start[length - 1] == ' ' ||
                          start[length - 1] == '\t'))
      --length;
    name.assign(start, length);
    return true;
  }

  int lineOf(const char* place) const { return 1 + int(std::count(text_, place, '\n')); }

  // Reports an error at `place`; always false.
  bool report(const char* place, const std::string& problem) const {
    // Walks back to the line start to get a 1-based column.
    const char* lineStart = place;
    while (lineStart > text_ && lineStart[-1] != '\n') --lineStart;
    Diagnostic diagnostic;
    diagnostic.file = fileName_;
    diagnostic.line = lineOf(place);
    diagnostic.column = int(place - lineStart) + 1;
    diagnostic.text = problem;
    diagnostic.quote = quoteSourceLine(text_, diagnostic.line, diagnostic.column);
    reportDiagnostic(diagnostic);
    return false;
  }

  const char* position() const { return at_; }

 private:
  static bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  }

  // A number missing at the end of the text is reported where the text's content ends.
  bool fail(const char* start, const char* what) {
    // Rewinding leaves position() on the bad token.
    at_ = start;
    // If the text ends after seven header numbers and blank lines, the error points just after the
    // seventh number, not at the terminator.
    return report(*start == '\0' ? contentEnd_ : start,
                  std::string("expected ") + what + ", a whole number");
  }

  const char* text_;
  const char* at_;
  const char* contentEnd_;
  // A reference: the name passed to readMiniFont must outlive the cursor, which lives only inside
  // that call.
  const std::string& fileName_;
};

bool readHeader(MiniCursor& in, TextureFont& font) {
  int32_t ignored = 0;
  const char* lineHeightAt = nullptr;
  const char* widthAt = nullptr;
  // The positions of the line height and width are kept so the range checks below can point at
  // those numbers.
  if (!in.readInt(font.lineHeight, "the line height", &lineHeightAt) ||
      !in.readInt(font.insetX, "the horizontal inset") ||
      !in.readInt(font.insetY, "the vertical inset") || !in.readInt(font.header4, "header value 4") ||
      !in.readInt(font.header5, "header value 5") ||
      !in.readInt(font.textureWidth, "the texture width", &widthAt) ||
      !in.readInt(font.textureHeight, "the texture height") ||
      !in.readInt(ignored, "header value 8"))
    return false;
  // Checked after all eight are read, so a malformed later number is reported first even when the
  // line height is 0.
  if (font.lineHeight <= 0)
    return in.report(lineHeightAt, "the line height " + std::to_string(font.lineHeight) +
                                       " must be more than 0");
  // Points at the width even when only the height is out of range.
  if (font.textureWidth <= 0 || font.textureHeight <= 0)
    return in.report(widthAt, "the texture size " + std::to_string(font.textureWidth) + " x " +
                                  std::to_string(font.textureHeight) +
                                  " must be more than 0 each way");
  return true;
}

bool readRecords(MiniCursor& in, TextureFont& font) {
  int32_t count = 0;
  const char* countAt = nullptr;
  if (!in.readInt(count, "the glyph count", &countAt)) return false;
  // 256 is accepted and 257 refused, matching the report.
  if (count < 0 || count > TextureFont::kGlyphCount)
    return in.report(countAt, "the glyph count " + std::to_string(count) + " is outside 0..256");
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
    // An out-of-range record is still read whole and counts toward the total. A repeated code
    // overwrites the earlier record.
    if (code < 0 || code >= TextureFont::kGlyphCount) continue;
    glyph.present = true;
    // Codes that no record names keep whatever the TextureFont held, which for a new one is not
    // present.
    font.glyphs[static_cast<size_t>(code)] = glyph;
  }
  return true;
}

}  // namespace

bool readMiniFont(const char* text, const std::string& fileName, TextureFont& font,
                  MiniTextureLine& texture) {
  MiniCursor in(text, fileName);
  if (!readHeader(in, font)) return false;
  // Anything after the eighth number on its line is ignored.
  in.skipRestOfLine();
  // Taken before the name is read, so this is the name's own line.
  texture.line = in.lineOf(in.position());
  if (!in.readNameLine(texture.name)) return false;
  // Text after the N records is not examined.
  return readRecords(in, font);
}
