// The developer's check of a demo's scripts on a small demo folder: every scriplet is compiled,
// each failure is printed with its quoted line and caret, and the exit code tells the result.
#include "app/check_demo_scripts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// Each test gets a fresh folder under the temp directory named with the process id, removed with
// its contents afterwards. The working directory is saved first and restored before removal, so a
// directory change made during a check does not outlive the test.
class CheckDemoScripts : public testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("quill_check_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    previousFolder = std::filesystem::current_path();
  }
  void TearDown() override {
    std::filesystem::current_path(previousFolder);
    std::filesystem::remove_all(folder);
  }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary) << text;
  }

  // Builds a description with one layer holding one SCENE block per name, each naming the scriplet
  // file <name>.scr; the rest of the text is fixed framing.
  void writeDemo(const std::vector<std::string>& scenes) {
    std::string text = "6\n{LAYER\n";
    for (const std::string& scene : scenes) {
      text += "{SCENE\n" + scene + " " + scene + ".scr 0 10 0 0 0\n}SCENE\n";
    }
    write("main.demo", text + "}LAYER\n{TIMETAGS\n}TIMETAGS\nno pool\n{LIGHTS\n}LIGHTS\n");
  }

  int check(const std::string& path) {
    testing::internal::CaptureStdout();
    const int code = checkDemoScripts(path);
    // stdio output may still sit in its buffer, so it is flushed before the captured text is read.
    std::fflush(stdout);
    printed = testing::internal::GetCapturedStdout();
    return code;
  }

  std::filesystem::path folder;
  std::filesystem::path previousFolder;
  std::string printed;
};

TEST_F(CheckDemoScripts, ReportsEveryFailureWithItsLineAndExitsWithOne) {
  write("good.scr", "void render(float t) {}\n");
  write("broken.scr", "void render(float t)\n{\n  float x = ;\n}\n");
  write("norender.scr", "void init() {}\n");
  writeDemo({"good", "broken", "norender"});
  // The folder itself is passed here and the file path in the next test, so both forms are
  // accepted.
  EXPECT_EQ(check(folder.string()), 1);
  EXPECT_NE(printed.find("Error compiling scene (broken)\nSyntax error in script\nsection (3, "),
            std::string::npos) << printed;
  EXPECT_NE(printed.find("  float x = ;\r\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Error compiling scene (norender)\nNo render() function"),
            std::string::npos) << printed;
  EXPECT_NE(printed.find("1 scriplets compiled, 2 failed"), std::string::npos) << printed;
}

TEST_F(CheckDemoScripts, ExitsWithZeroWhenAllCompile) {
  write("a.scr", "void render(float t) {}\n");
  // initGlobals loops forever, so the test could pass only if checking compiles the scriplet
  // without running that function.
  write("b.scr", "float v;\nvoid initGlobals() { while (true) {} }\nvoid render(float t) {}\n");
  writeDemo({"a", "b"});
  EXPECT_EQ(check((folder / "main.demo").string()), 0) << printed;
  EXPECT_NE(printed.find("2 scriplets compiled, 0 failed"), std::string::npos) << printed;
}

TEST_F(CheckDemoScripts, AnUnreadableDescriptionFails) {
  // A missing description gives exit code 1 for both the .demo and .dat extensions.
  EXPECT_EQ(check((folder / "absent.demo").string()), 1);
  EXPECT_EQ(check((folder / "absent.dat").string()), 1);
}

}  // namespace
