// The script string type: number conversions, concatenation, ordering of bytes above 127,
// `letter`, literals.
#include <gtest/gtest.h>

#include "scriptlib/number_text.h"
#include "scriptlib/register_strings.h"
#include "tests/scriptlib/script_runner.h"

namespace {

// One case of the string test: `body` is placed inside "string f() { ... }", and the string that f
// returns must equal `expected`.
struct TextCase {
  const char* body;  // statements of a function returning string
  const char* expected;
};

TEST(ScriptString, BuildsTextsFromNumbersAndStrings) {
  // Doubles are written as a default stream writes them, with six significant digits, so 1234567.0
  // becomes "1.23457e+06" after "1.5". `letter` gives one byte, or an empty string for index 5 or
  // -1 of "hello", so the last case yields only "e".
  const TextCase cases[] = {
      {"string s = 3; s += 2.5; return s;", "32.5"},
      {"bits b = 255; return \"x\" + b;", "xff"},
      {"bits b = 0xABCDEF12; string s; s = b; return s;", "abcdef12"},
      {"string s = 0.1; return s;", "0.1"},
      {"string s = 1.5; s += 1234567.0; return s;", "1.51.23457e+06"},
      {"uint u = 4294967295; return \"\" + u;", "4294967295"},
      {"int i = -7; return i + \"!\";", "-7!"},
      {"return 2.25 + (\"a\" + \"b\");", "2.25ab"},
      {"string s = \"ab\"; s += \"cd\"; return s;", "abcd"},
      {"return \"a\\0b\";", "a"},  // a literal ends at its first zero byte
      {"string h = \"hello\"; string a = h.letter(1); string b = h.letter(5); "
       "string c = h.letter(-1); return a + b + c;",
       "e"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.body);
    // Each case compiles into its own runner, so no module or engine state carries over from the
    // case before.
    ScriptRunner runner;
    ASSERT_EQ(runner.compile(std::string("string f() { ") + c.body + " }"), "");
    EXPECT_EQ(runner.run<std::string>("string f()"), c.expected);
  }
}

// Bytes compare as unsigned values, so "\xe9" (233) sorts after "z" (122). A string that is a
// prefix of another sorts first, and the empty string sorts before "a".
TEST(ScriptString, ComparesBytesAsUnsignedWithPrefixFirst) {
  struct Case {
    const char* expression;
    bool expected;
  };
  const Case cases[] = {
      {"\"ab\" < \"abc\"", true},     {"\"b\" > \"abc\"", true},
      {"\"\\xe9\" > \"z\"", true},    {"\"z\" >= \"\\xe9\"", false},
      {"\"abc\" == \"abc\"", true},   {"\"abc\" != \"abd\"", true},
      {"\"a\" <= \"a\"", true},       {"\"\" < \"a\"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    ScriptRunner runner;
    ASSERT_EQ(runner.compile(std::string("bool f() { return ") + c.expression + "; }"), "");
    EXPECT_EQ(runner.run<bool>("bool f()"), c.expected);
  }
}

TEST(ScriptString, LengthCountsBytes) {
  ScriptRunner runner;
  // "\xe9" is a single byte, and length counts bytes, so "a\xe9b" has length 3.
  ASSERT_EQ(runner.compile("int f() { string s = \"a\\xe9b\"; return s.length(); }"), "");
  EXPECT_EQ(runner.run<int>("int f()"), 3);
}

TEST(ScriptString, LetterReturnsOneSharedString) {
  const std::string hello = "hello";
  // letterOf returns a reference to one string that every call overwrites, so `kept` shows each
  // later result. Index 5 is past the end of "hello" and leaves it empty.
  std::string& kept = letterOf(hello, 0);
  EXPECT_EQ(kept, "h");
  letterOf(hello, 1);
  EXPECT_EQ(kept, "e");
  letterOf(hello, 5);
  EXPECT_EQ(kept, "");
}

TEST(NumberText, FormatsOfADefaultStream) {
  EXPECT_EQ(textOfDouble(1.5), "1.5");
  EXPECT_EQ(textOfDouble(1234567.0), "1.23457e+06");
  EXPECT_EQ(textOfDouble(-0.000012345678), "-1.23457e-05");
  // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
  EXPECT_EQ(textOfInt(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(textOfUint(4294967295u), "4294967295");
  // Bits are written as lowercase hex with no leading zeros, and zero is written as "0".
  EXPECT_EQ(textOfBits(255), "ff");
  EXPECT_EQ(textOfBits(0), "0");
}

}  // namespace
