// The ".mini" reader on hand-written descriptions: the original CR LF layout and LF-only
// files, header numbers spread over lines, a record with a code outside 0..255, and every
// refusal with its message naming the file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "render/fonts/mini_reader.h"

namespace {

struct ReadResult {
  bool ok = false;
  TextureFont font;
  MiniTextureLine texture;
  std::string errors;  // "line:column: text" of each error reported
};

// Runs the reader with a local vector installed as collectedDiagnostics, and clears the pointer
// before reading it so no later test reports into a dead vector. It checks that each diagnostic
// names the passed file and is an error, then joins them as "line:column: text\n" so a test can
// compare the whole report as one string.
ReadResult read(const std::string& text) {
  ReadResult result;
  std::vector<Diagnostic> reported;
  collectedDiagnostics = &reported;
  result.ok = readMiniFont(text.c_str(), "fonts\\test.mini", result.font, result.texture);
  collectedDiagnostics = nullptr;
  for (const Diagnostic& d : reported) {
    EXPECT_EQ(d.file, "fonts\\test.mini");
    EXPECT_EQ(d.severity, Severity::error);
    result.errors += std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.text + "\n";
  }
  return result;
}

// The expected glyph's present field is never compared; a compared glyph must always be present.
void expectGlyph(const FontGlyph& glyph, const FontGlyph& expected) {
  EXPECT_TRUE(glyph.present);
  EXPECT_EQ(glyph.srcX, expected.srcX);
  EXPECT_EQ(glyph.srcY, expected.srcY);
  EXPECT_EQ(glyph.srcWidth, expected.srcWidth);
  EXPECT_EQ(glyph.srcHeight, expected.srcHeight);
  EXPECT_EQ(glyph.reserved1, expected.reserved1);
  EXPECT_EQ(glyph.top, expected.top);
  EXPECT_EQ(glyph.reserved2, expected.reserved2);
}

TEST(MiniReader, ReadsTheOriginalLayoutAndLfOnlyFilesAlike) {
  // The layout is eight header numbers, the texture name line, the glyph count, and then one
  // record per glyph: a character code followed by seven values.
  const std::string crlf =
      "10 1 2 7 9 128 64 0\r\n"
      "font.tga \r\n"
      "2\r\n"
      "65 2 4 6 8 11 10 12 0\r\n"
      "66 8 0 5 10 0 10 0 0\r\n";
  // The LF copy drops every '\r', so both texts must give identical results.
  std::string lf;
  for (char c : crlf)
    if (c != '\r') lf += c;
  for (const std::string& text : {crlf, lf}) {
    const ReadResult r = read(text);
    ASSERT_TRUE(r.ok) << r.errors;
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(r.texture.name, "font.tga");
    // This is the line the name was read from, not the line count.
    EXPECT_EQ(r.texture.line, 2);
    EXPECT_EQ(r.font.lineHeight, 10);
    EXPECT_EQ(r.font.insetX, 1);
    EXPECT_EQ(r.font.insetY, 2);
    EXPECT_EQ(r.font.header4, 7);
    EXPECT_EQ(r.font.header5, 9);
    EXPECT_EQ(r.font.textureWidth, 128);
    EXPECT_EQ(r.font.textureHeight, 64);
    expectGlyph(r.font.glyphs['A'], {true, 2, 4, 6, 8, 11, 10, 12});
    expectGlyph(r.font.glyphs['B'], {true, 8, 0, 5, 10, 0, 10, 0});
    // Only the two listed codes may be marked present; every other table entry must stay absent.
    int present = 0;
    for (const FontGlyph& g : r.font.glyphs) present += g.present;
    EXPECT_EQ(present, 2);
    EXPECT_FALSE(r.font.loaded);  // the loader sets it once the texture is there
  }
}

// Numbers may be separated by any white space; the name is on the line after the one where
// the eighth header number ended, whatever else that line holds.
TEST(MiniReader, HeaderNumbersMaySpreadOverLines) {
  const ReadResult r = read("10\n0 0\n+7 -9 16\n16 0 anything here\nglyphs.png\t \r\n1 66 8 0 5 10 0 10 0 0");
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_EQ(r.texture.name, "glyphs.png");
  EXPECT_EQ(r.texture.line, 5);
  EXPECT_EQ(r.font.header4, 7);
  EXPECT_EQ(r.font.header5, -9);
  expectGlyph(r.font.glyphs['B'], {true, 8, 0, 5, 10, 0, 10, 0});
}

// A code outside 0..255 drops its own record only, so the records after it stay whole.
TEST(MiniReader, RecordsWithCodesOutsideTheTableAreReadAndDropped) {
  // The count of 4 includes the dropped records. If the reader stopped reading inside the "-1"
  // record, its second number would start a false record for code 65 and overwrite 'A'.
  const ReadResult r = read(
      "10 0 0 0 0 16 16 0\r\nfont.tga \r\n4\r\n"
      "300 1 2 3 4 5 6 7 8\r\n"
      "65 2 4 6 8 0 10 0 0\r\n"
      "-1 65 65 65 65 65 65 65 65\r\n"
      "66 8 0 5 10 0 10 0 0\r\n");
  ASSERT_TRUE(r.ok) << r.errors;
  expectGlyph(r.font.glyphs['A'], {true, 2, 4, 6, 8, 0, 10, 0});
  expectGlyph(r.font.glyphs['B'], {true, 8, 0, 5, 10, 0, 10, 0});
  int present = 0;
  for (const FontGlyph& g : r.font.glyphs) present += g.present;
  EXPECT_EQ(present, 2);
}

TEST(MiniReader, RefusesWhatWouldDivideByZeroOrReadOutsideTheTable) {
  struct Case {
    const char* text;
    const char* message;
  };
  // At 1024 characters the name is one over the limit.
  const std::string longName(1024, 'n');
  const std::string longNameFile = "10 0 0 0 0 16 16 0\n" + longName + "\n0\n";
  // Texture size errors point at the width, column 12, even when the height is the bad value. A
  // glyph count of 256 is still allowed.
  const Case cases[] = {
      {"0 0 0 0 0 16 16 0\nfont.tga\n0\n", "1:1: the line height 0 must be more than 0\n"},
      {"\n-4 0 0 0 0 16 16 0\nfont.tga\n0\n", "2:1: the line height -4 must be more than 0\n"},
      {"10 0 0 0 0 0 16 0\nfont.tga\n0\n", "1:12: the texture size 0 x 16 must be more than 0 each way\n"},
      {"10 0 0 0 0 16 -2 0\nfont.tga\n0\n", "1:12: the texture size 16 x -2 must be more than 0 each way\n"},
      {"10 0 0 0 0 16 16 0\nfont.tga\n257\n", "3:1: the glyph count 257 is outside 0..256\n"},
      {"10 0 0 0 0 16 16 0\nfont.tga\n-1\n", "3:1: the glyph count -1 is outside 0..256\n"},
      {longNameFile.c_str(), "2:1: the texture name line is longer than 1,023 characters\n"},
  };
  for (const Case& c : cases) {
    const ReadResult r = read(c.text);
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_EQ(r.errors, c.message);
  }
}

TEST(MiniReader, RefusesMissingAndMalformedNumbers) {
  struct Case {
    const char* text;
    const char* message;
  };
  // A missing number is reported just past the last character: column 17 after the 16-character
  // header, and column 9 after "font.tga" or "66 8 0 5". 2147483648 is one more than the largest
  // int, so it is refused at column 19, where it starts. A lone "-" is not a number.
  const Case cases[] = {
      {"", "1:1: expected the line height, a whole number\n"},
      {"10 0 0 0 0 16 16", "1:17: expected header value 8, a whole number\n"},
      {"10 0 x 0 0 16 16 0\nfont.tga\n0\n", "1:6: expected the vertical inset, a whole number\n"},
      {"10 0 0 0 0 16 16 0\nfont.tga\n", "2:9: expected the glyph count, a whole number\n"},
      {"10 0 0 0 0 16 16 0\nfont.tga\n2\n65 2 4 6 8 0 10 0 0\n66 8 0 5\n",
       "5:9: expected a glyph's height, a whole number\n"},
      {"10 0 0 0 0 16 16 0\nfont.tga\n1\n65 2 4 6 8 0 10 0 2147483648\n",
       "4:19: expected a glyph's value 9, a whole number\n"},
      {"10 0 0 0 0 16 16 0\nfont.tga\n1\n- 2 4 6 8 0 10 0 0\n",
       "4:1: expected a glyph's character code, a whole number\n"},
  };
  for (const Case& c : cases) {
    const ReadResult r = read(c.text);
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_EQ(r.errors, c.message);
  }
}

TEST(MiniReader, TakesTheExtremesOfAWholeNumber) {
  // The eighth header value takes the smallest int and srcX takes the largest.
  const ReadResult r = read("10 0 0 0 0 16 16 -2147483648\nfont.tga\n1\n65 2147483647 0 1 1 0 0 0 0");
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_EQ(r.font.glyphs['A'].srcX, 2147483647);
}

}  // namespace
