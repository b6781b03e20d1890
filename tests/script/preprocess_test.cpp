// The scriplet preprocessor: assertion rewrite, extern statements and their records, function
// references, trace instrumentation and the three error messages.
#include "script/preprocess.h"

#include <gtest/gtest.h>

#include <map>
#include <span>

#include "script/script_manager.h"

namespace {

// Outcome of one preprocessScript run on a copy of the source: the return value, the text as
// rewritten in place, the error log and the extern records the scriplet collected.
struct Preprocessed {
  bool failed;
  std::string text;
  std::string errorLog;
  std::vector<ExternVariable> externs;
};

// The manager has no registrations; only its assert and trace switches are set. A true return from
// preprocessScript means failure.
Preprocessed preprocess(const std::string& source, const std::string& name = "intro",
                        bool asserts = true, bool trace = false) {
  ScriptManager manager(std::span<const ScriptRegistration>{});
  manager.assertsEnabled = asserts;
  manager.traceEnabled = trace;
  Scriplet scriplet;
  Preprocessed result{false, source, "", {}};
  result.failed = preprocessScript(result.text, name, manager, scriplet, result.errorLog);
  result.externs = scriplet.externs;
  return result;
}

// By default a case uses the scriplet name "intro" with assertions on and tracing off.
struct RewriteCase {
  const char* what;
  std::string source;
  std::string expected;
  std::string name = "intro";
  bool asserts = true;
  bool trace = false;
};

class Rewrite : public testing::TestWithParam<RewriteCase> {};

TEST_P(Rewrite, ProducesTheExpectedText) {
  const RewriteCase& c = GetParam();
  const Preprocessed result = preprocess(c.source, c.name, c.asserts, c.trace);
  EXPECT_FALSE(result.failed) << result.errorLog;
  EXPECT_EQ(result.text, c.expected);
}

// An indented macro, or one behind "// ", becomes testDebug with the name and its 1-based source
// line appended and a \r\n line end. The arguments run to the last ) on the line after the macro,
// so a trailing comment with a ) moves the cut; a macro at column 0 or right after // is left as
// it is.
INSTANTIATE_TEST_SUITE_P(
    Assertions, Rewrite,
    testing::Values(
        RewriteCase{"indented macro becomes a testDebug call numbered by its source line",
                    "a\nb\n  RW_ASSERT(x > 0, \"x positive\");\nc",
                    "a\nb\ntestDebug(x > 0, \"x positive\",\"intro\",3);\r\nc"},
        RewriteCase{"macro at column 0 stays", "RW_ASSERT(x, \"m\");\n", "RW_ASSERT(x, \"m\");\n"},
        RewriteCase{"macro right behind // stays", "//RW_ASSERT(x, \"m\");\n",
                    "//RW_ASSERT(x, \"m\");\n"},
        RewriteCase{"macro behind '// ' comes alive", "// RW_ASSERT(x, \"m\");\n",
                    "testDebug(x, \"m\",\"intro\",1);\r\n"},
        RewriteCase{"a ) in a trailing comment moves the cut",
                    " RW_ASSERT(x, \"m\"); // see (note)\n",
                    "testDebug(x, \"m\"); // see (note,\"intro\",1);\r\n"},
        RewriteCase{"without ) the arguments run to the end of the line", " RW_ASSERT(x\n",
                    "testDebug(x\n,\"intro\",1);\r\n"},
        RewriteCase{"a ) only before the macro does not close it", "f() RW_ASSERT(x",
                    "testDebug(x,\"intro\",1);\r\n"},
        RewriteCase{"disabled assertions leave the line", " RW_ASSERT(x, \"m\");\n",
                    " RW_ASSERT(x, \"m\");\n", "intro", false}));

// Only an extern at column 0 is rewritten: it loses its line break, the global word and its value,
// an enum turns into int, and an import prefix goes from any line.
INSTANTIATE_TEST_SUITE_P(
    Externs, Rewrite,
    testing::Values(
        RewriteCase{"extern line loses its line break", "extern float a;\nfloat b;\n",
                    "float a;float b;\n"},
        RewriteCase{"global and value go, blanks before = stay",
                    "extern global float speed = 2.5f;\r\n", "float speed ;"},
        RewriteCase{"enum becomes an int", "extern enum m = off:0,on:1;\n", "int m;"},
        RewriteCase{"import prefix goes", "import extern float speed;\n", "float speed;"},
        RewriteCase{"import prefix goes from an ordinary line too", "import float x;\n",
                    "float x;\n"},
        RewriteCase{"indented extern is an ordinary line", " extern float a;\n\textern float b;\n",
                    " extern float a;\n\textern float b;\n"}));

// @name becomes the scriplet name and the function name as two quoted strings, for the first @ of
// a line only; a digit ends the name, so @1 gives an empty name followed by 1.
INSTANTIATE_TEST_SUITE_P(
    FunctionReferences, Rewrite,
    testing::Values(
        RewriteCase{"@name becomes the two strings", "execSceneFunc(@flash);\n",
                    "execSceneFunc(\"fx\",\"flash\");\n", "fx"},
        RewriteCase{"a digit ends the name", "f(@1);\n", "f(\"fx\",\"\"1);\n", "fx"},
        RewriteCase{"only the first @ of a line", "f(@a, @b);\n", "f(\"fx\",\"a\", @b);\n", "fx"},
        RewriteCase{"only the first backslash of the name is doubled", "f(@go);",
                    "f(\"demo\\\\sub\\fx\",\"go\");", "demo\\sub\\fx"},
        RewriteCase{"no @ leaves the line", "float x = 1;\n", "float x = 1;\n", "fx"}));

// The body's opening brace gets traceScriptInit with the name, each later line traceScript with
// its 1-based line number, and only the brace that closes the body gets traceScriptEnd; the inner
// } of the nested case gets traceScript(4).
INSTANTIATE_TEST_SUITE_P(
    Trace, Rewrite,
    testing::Values(
        RewriteCase{"four-line body", "void f()\r\n{\r\nx();\r\n}\r\n",
                    "void f()\r\n{traceScriptInit(\"name\");\ntraceScript(3);  x();\r\n"
                    "traceScriptEnd();  }\r\n",
                    "name", true, true},
        RewriteCase{"a bare line feed does not cost the brace", "void f()\n{\nx();\n}\n",
                    "void f()\n{traceScriptInit(\"name\");\ntraceScript(3);  x();\n"
                    "traceScriptEnd();  }\n",
                    "name", true, true},
        RewriteCase{"nested braces keep counting lines", "void f()\r\n{\r\nif (a) {\r\n}\r\n}",
                    "void f()\r\n{traceScriptInit(\"n\");\ntraceScript(3);  if (a) {\r\n"
                    "traceScript(4);  }\r\ntraceScriptEnd();  }",
                    "n", true, true}));

struct ExternCase {
  std::string line;
  std::string type;
  std::string name;
  std::string value;
  bool global = false;
  bool imported = false;
  std::map<std::string, int32_t> enumItems = {};
};

class ExternRecord : public testing::TestWithParam<ExternCase> {};

// Besides the parsed fields, every new record starts with scriptVarIndex −1, dirty set and
// detached clear, and isVector only for vector3.
TEST_P(ExternRecord, HoldsTheDeclaration) {
  const ExternCase& c = GetParam();
  const Preprocessed result = preprocess(c.line);
  ASSERT_FALSE(result.failed) << result.errorLog;
  ASSERT_EQ(result.externs.size(), 1u);
  const ExternVariable& record = result.externs[0];
  EXPECT_EQ(record.type, c.type);
  EXPECT_EQ(record.name, c.name);
  EXPECT_EQ(record.value, c.value);
  EXPECT_EQ(record.global, c.global);
  EXPECT_EQ(record.imported, c.imported);
  EXPECT_EQ(record.isVector, c.type == "vector3");
  EXPECT_EQ(record.enumItems, c.enumItems);
  EXPECT_EQ(record.scriptVarIndex, -1);
  EXPECT_TRUE(record.dirty);
  EXPECT_FALSE(record.detached);
}

// Without a value a record gets "0", "0 0 0" for vector3, "0 0 0 0" for color, or empty for
// string. A trailing f is dropped even from the string leaf, and a second blank before a name
// stays in it. For an enum the value is the last item's name, a repeated item keeps its later
// number, a blank before an item's name stays, and a non-number gives 0.
INSTANTIATE_TEST_SUITE_P(
    Declarations, ExternRecord,
    testing::Values(
        ExternCase{"extern float a;", "float", "a", "0"},
        ExternCase{"extern vector3 p;", "vector3", "p", "0 0 0"},
        ExternCase{"extern color c;", "color", "c", "0 0 0 0"},
        ExternCase{"extern string s;", "string", "s", ""},
        ExternCase{"extern myType t;", "myType", "t", "0"},
        ExternCase{"extern float a = 1.5f;", "float", "a", "1.5"},
        ExternCase{"extern string s = leaf;", "string", "s", "lea"},
        ExternCase{"extern vector3 p =1 2 3;", "vector3", "p", "1 2 3"},
        ExternCase{"extern float  two = 1;", "float", " two", "1"},
        ExternCase{"extern global float speed = 2.5f;", "float", "speed", "2.5", true},
        ExternCase{"import extern global float speed;", "float", "speed", "0", true, true},
        ExternCase{"import extern float speed;", "float", "speed", "0", false, true},
        ExternCase{"extern enum m = off:0,on:1;", "enum", "m", "on", false, false,
                   {{"off", 0}, {"on", 1}}},
        ExternCase{"extern enum m = a:1, b: -2,a:3,c:x;", "enum", "m", "c", false, false,
                   {{"a", 3}, {" b", -2}, {"c", 0}}}));

struct ErrorCase {
  std::string source;
  std::string message;
  // Records made before the failing statement stay in the scriplet; the second case keeps b.
  size_t recordsKept;
};

class PreprocessError : public testing::TestWithParam<ErrorCase> {};

// A failure leaves the text exactly as given.
TEST_P(PreprocessError, StopsWithItsMessageAndLeavesTheSource) {
  const ErrorCase& c = GetParam();
  const Preprocessed result = preprocess(c.source);
  EXPECT_TRUE(result.failed);
  EXPECT_EQ(result.errorLog, c.message);
  EXPECT_EQ(result.text, c.source);
  EXPECT_EQ(result.externs.size(), c.recordsKept);
}

INSTANTIATE_TEST_SUITE_P(
    Externs, PreprocessError,
    testing::Values(
        ErrorCase{"extern float a\n", "Syntax error on extern statement.  Missing semicolon", 0},
        ErrorCase{"extern float b;\nextern float;\n",
                  "Syntax error on extern statement.  No type/name", 1},
        ErrorCase{"extern float ;", "Syntax error on extern statement.  No type/name", 0},
        ErrorCase{"extern enum m = a:1,b;", "Syntax error in extern enum statement", 0},
        ErrorCase{"extern enum m;", "Syntax error in extern enum statement", 0}));

TEST(PreprocessResult, AnEarlierMessageInTheLogMeansFailure) {
  ScriptManager manager(std::span<const ScriptRegistration>{});
  Scriplet scriplet;
  std::string text = "float a;\n";
  std::string errorLog = "earlier";
  // A log that is not empty on entry makes even valid source report failure, so callers must pass
  // an empty log.
  EXPECT_TRUE(preprocessScript(text, "intro", manager, scriplet, errorLog));
}

}  // namespace
