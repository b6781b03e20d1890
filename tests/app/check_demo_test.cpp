// `quill --check` on small demo folders, one common mistake each: the finding is printed at the
// right file, line and column, with its severity, and the exit status says whether there was an
// error.  The same demo with the mistake mended checks clean.
#include "app/check_demo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

// A demo folder: files by name; main.demo is made from `scenes` unless a case gives its own.
struct DemoFiles {
  // Maps each file name to its contents; every entry is written into the test folder as it stands.
  std::map<std::string, std::string> files;
};

std::string description(const std::string& scenes, const std::string& tags = "") {
  return "6\n{LAYER\n" + scenes + "}LAYER\n{TIMETAGS\n" + tags + "}TIMETAGS\nno pool\n{LIGHTS\n}LIGHTS\n";
}

// Writes a header naming scriplet NAME.scr, running from 0 to 10, with `count` as PARAMCOUNT; a
// caller passing parameter lines passes their number, as the cases with one line pass 1.
std::string scene(const std::string& name, const std::string& parameters = "", int count = 0) {
  return "{SCENE\n" + name + " " + name + ".scr 0 10 " + std::to_string(count) + " 0 0\n" +
         parameters + "}SCENE\n";
}

class CheckDemo : public testing::Test {
 protected:
  void SetUp() override {
    previousFolder = std::filesystem::current_path();
    // The process id in the name gives each test process its own folder under the temporary
    // directory.
    folder = std::filesystem::temp_directory_path() / ("quill_check_" + std::to_string(getpid()));
    emptyFolder();
  }
  // The check enters the demo's folder; it is left before the folder is made anew.
  void emptyFolder() {
    std::filesystem::current_path(previousFolder);
    // Each call starts from an empty folder, so no file of an earlier case can satisfy or change a
    // later one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::filesystem::current_path(previousFolder);
    std::filesystem::remove_all(folder);
  }

  int check(const DemoFiles& demo) {
    // Files are written in binary, so the "\r\n" line ends of the font descriptions reach the
    // check unchanged.
    for (const auto& [name, text] : demo.files) {
      std::ofstream(folder / name, std::ios::binary) << text;
    }
    // A previous check may have left the process inside the demo folder, so the check always
    // starts from the same directory.
    std::filesystem::current_path(previousFolder);
    testing::internal::CaptureStdout();
    const int code = checkDemo(folder.string());
    // Flushing before the capture ends makes sure buffered output from the check is in `printed`.
    std::fflush(stdout);
    printed = testing::internal::GetCapturedStdout();
    return code;
  }

  std::filesystem::path folder;
  std::filesystem::path previousFolder;
  std::string printed;
};

struct MistakeCase {
  const char* what;
  DemoFiles broken;
  // Matched as a substring of everything printed, so other findings and the summary may appear
  // around it.
  const char* finding;  // the line printed for it
  int exitCode;
};

// Gives a case's scriplet an endDemo() call, so the note that no scriplet calls it shows up only
// in the case written for it.
const char* const kEnds = "void render(float t) { if (t > 9) endDemo(); }\n";

TEST_F(CheckDemo, EachMistakeIsFoundAtItsPlace) {
  const MistakeCase cases[] = {
      {"a typo in a scriplet, behind two extern lines (the file's own line and column)",
       {{{"main.demo", description(scene("cube"))},
         {"cube.scr", std::string("extern float a = 1;\nextern float b = 2;\n") + kEnds +
                          "void init() { flaot x = 1; }\n"}}},
       "cube.scr:4:15: error: Identifier 'flaot' is not a data type", 1},
      {"a misspelt function reference",
       {{{"main.demo", description(scene("cube"))},
         {"cube.scr", std::string(kEnds) + "void paintWhite(int w, int h, vectorN &inout d) {}\n"
                                           "void init() { texture t = createTexture(4, 4); "
                                           "t.fill(@paintWhit); }\n"}}},
       "cube.scr:3:55: warning: '@paintWhit' names no function of this scriplet", 0},
      {"an extern value that is not a number",
       {{{"main.demo", description(scene("cube", "size big\n", 1))},
         {"cube.scr", std::string("extern float size = 3;\n") + kEnds}}},
       "cube.scr: warning: scene 'cube' gives extern float 'size' the value 'big', which is not "
       "one; it keeps '3'",
       0},
      {"an extern of a type the description cannot set",
       {{{"main.demo", description(scene("cube"))},
         {"cube.scr", std::string("extern int count = 16;\n") + kEnds}}},
       "cube.scr:1: warning: extern type 'int' of 'count' is not one the demo description can set",
       0},
      {"a decimal comma in a scene header",
       {{{"main.demo", description("{SCENE\ncube cube.scr 0 3,84 0 0 0\n}SCENE\n")},
         {"cube.scr", kEnds}}},
       "main.demo:4: error: a scene header is NAME SCRIPLET START END PARAMCOUNT CAMERA KIND", 1},
      {"a misspelt closing keyword",
       {{{"main.demo", description("{SCENE\ncube cube.scr 0 10 0 0 0\n}SCNE\n")},
         {"cube.scr", kEnds}}},
       "main.demo:5: error: expected '}SCENE' after the header and its 0 parameter line(s) "
       "(PARAMCOUNT); found '}SCNE' (scene 'cube')",
       1},
      {"a missing scriplet file",
       {{{"main.demo", description(scene("cube") + scene("ghost"))}, {"cube.scr", kEnds}}},
       "ghost.scr: error: the scriplet file of scene 'ghost' is missing", 1},
      {"a missing texture",
       {{{"main.demo", description(scene("cube"))},
         {"cube.scr", std::string(kEnds) + "void init() { createTextureFromFile(\"crate.png\"); }\n"}}},
       "cube.scr:2:37: error: 'crate.png' is not in the demo's data", 1},
      {"a missing file named by a scene parameter",
       {{{"main.demo", description(scene("cube", "song music.mod\n", 1))},
         {"cube.scr", std::string("extern string song = \"x\";\n") + kEnds}}},
       "demo: error: scene 'cube', field song: 'music.mod' is not in the demo's data", 1},
      {"a file name in another letter case",
       {{{"main.demo", description(scene("cube"))},
         {"Crate.png", "not really a picture"},
         {"cube.scr", std::string(kEnds) + "void init() { createTextureFromFile(\"crate.png\"); }\n"}}},
       "cube.scr:2:37: warning: 'crate.png' is spelt 'Crate.png' in the demo's folder", 0},
      {"a font whose description is missing (a font is named without its ending)",
       {{{"main.demo", description(scene("cube"))},
         {"cube.scr", std::string(kEnds) + "font f;\nvoid init() { f = createFontFromFile(\"fonts\\\\title\"); }\n"}}},
       "cube.scr:3:38: error: 'fonts\\title.mini' is not in the demo's data", 1},
      {"a font whose texture is missing, at the description's texture line",
       {{{"main.demo", description(scene("cube"))},
         {"title.mini", "10 0 0 0 0 64 64 0\r\ntitle.tga \r\n0\r\n"},
         {"cube.scr", std::string(kEnds) + "void init() { createFontFromFile(\"title\"); }\n"}}},
       "title.mini:2: error: the font texture 'title.tga' is not in the demo's data", 1},
      {"an effect with a syntax error",
       {{{"main.demo", description(scene("cube"))},
         {"glow.fx", "float4 tint;\nfloat4 ps() : COLOR { return tint }\n"
                     "technique t { pass p { PixelShader = compile ps_2_0 ps(); } }\n"},
         {"cube.scr", std::string(kEnds) + "void init() { createEffectFromFile(\"glow.fx\"); }\n"}}},
       "glow.fx: error: the effect does not compile", 1},
      {"an unknown time tag",
       {{{"main.demo", description(scene("cube"), "drop 2\n")},
         {"cube.scr", "void render(float t) { if (t > getTimeTag(\"edn\")) endDemo(); }\n"}}},
       "cube.scr:1:43: warning: the demo has no time tag 'edn'", 0},
      {"a misspelt tag a scene is placed at",
       {{{"main.demo",
          description(scene("cube", "script_tag_end edn\n", 1), "end 2\n")},
         {"cube.scr", kEnds}}},
       "demo: warning: scene 'cube', field script_tag_end: the demo has no time tag 'edn'", 0},
      {"no endDemo() anywhere",
       {{{"main.demo", description(scene("cube"))}, {"cube.scr", "void render(float t) {}\n"}}},
       "main.demo: note: no scriplet calls endDemo()", 0},
  };
  // The expected exit code is 1 when the finding is an error and 0 when it is a warning or note.
  for (const MistakeCase& mistake : cases) {
    SCOPED_TRACE(mistake.what);
    emptyFolder();
    // Streaming `printed` into the message shows the check's whole output whenever the code or the
    // finding does not match.
    EXPECT_EQ(check(mistake.broken), mistake.exitCode) << printed;
    EXPECT_NE(printed.find(mistake.finding), std::string::npos) << printed;
  }
}

TEST_F(CheckDemo, ACleanDemoChecksCleanAndTheSummarySaysSo) {
  // Both scriplets are clean: a.scr ends the demo at the existing tag "drop", and b.scr loads a
  // font whose description and texture are both present.
  DemoFiles demo{{{"main.demo", description(scene("a") + scene("b"), "drop 2\n")},
                  {"a.scr", "void render(float t) { if (t > getTimeTag(\"drop\")) endDemo(); }\n"},
                  {"b.scr", "void init() { createFontFromFile(\"title\"); }\nvoid render(float t) {}\n"},
                  {"title.mini", "10 0 0 0 0 64 64 0\r\ntitle.tga \r\n0\r\n"},
                  {"title.tga", "a picture"}}};
  EXPECT_EQ(check(demo), 0) << printed;
  // Compared whole, so any finding printed before the summary fails the test.
  EXPECT_EQ(printed, "main.demo: 2 scriplets compiled, 0 failed; 0 errors, 0 warnings\n");
}

TEST_F(CheckDemo, AnUnreadableDescriptionFails) {
  // Neither file exists in the folder, so both paths must give exit status 1.
  EXPECT_EQ(checkDemo((folder / "absent.demo").string()), 1);
  EXPECT_EQ(checkDemo((folder / "absent.dat").string()), 1);
}

}  // namespace
