// The shell's stand-ins that need no window: the wrapping millisecond clock with its virtual
// mode, and demo file names with backslashes and any letter case.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/shell/clock.h"
#include "platform/shell/files.h"

namespace {

// setVirtualTimeMs fixes what timeGetTime returns. From 0xFFFFFF00 to 0x100 is 0x100 + 0x100 =
// 512, and the unsigned subtraction wraps modulo 2^32 to give exactly that.
TEST(Clock, VirtualTimeWrapsLikeTheOriginal) {
  shell::setVirtualClock(true);
  shell::setVirtualTimeMs(0xFFFFFF00u);
  const uint32_t start = timeGetTime();
  shell::setVirtualTimeMs(0x00000100u);  // 512 ms later, across the wrap
  const uint32_t now = timeGetTime();
  EXPECT_EQ(now - start, 512u);
  // The frame loop takes the unsigned difference as a signed count of milliseconds.
  EXPECT_EQ(int32_t(now - start) / 1000.0, 0.512);
  // Virtual mode is switched off again so that later tests see the real clock.
  shell::setVirtualClock(false);
}

class DemoFiles : public ::testing::Test {
 protected:
  // Each test gets a directory named by process id and test name, so runs cannot collide. Two
  // names that differ only in case test the choice between them. The working directory moves into
  // root_ so that relative names resolve there, and TearDown restores it before deleting the tree.
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("quill-shell-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "Data" / "Tex");
    write(root_ / "Data" / "Tex" / "Logo.PNG", "logo");
    write(root_ / "Data" / "exact.txt", "exact");
    write(root_ / "Data" / "EXACT.txt", "upper");
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }
  static void write(const std::filesystem::path& path, const char* text) { std::ofstream(path) << text; }
  // Returns "(missing)" for a null handle, otherwise reads at most 15 bytes and closes the file.
  static std::string read(std::FILE* f) {
    char buffer[16] = {};
    if (!f) return "(missing)";
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    return std::string(buffer, n);
  }
  std::filesystem::path root_, previous_;
};

TEST_F(DemoFiles, NamesResolveWithBackslashesAndAnyCase) {
  struct Case {
    const char* name;
    const char* content;
  };
  // Both separators and any letter case must resolve. With no exact spelling, EXACT.txt is chosen
  // because uppercase letters sort before lowercase ones.
  for (const Case& c : {Case{"Data\\Tex\\Logo.PNG", "logo"}, Case{"data\\tex\\logo.png", "logo"},
                        Case{"DATA/TEX/LOGO.png", "logo"}, Case{"Data\\exact.txt", "exact"},
                        Case{"Data\\EXACT.txt", "upper"},  // an exact spelling wins
                        Case{"data\\Exact.TXT", "upper"},  // else the first in name order
                        Case{"Data\\Tex\\Missing.png", "(missing)"},
                        Case{"Nowhere\\logo.png", "(missing)"}})
    EXPECT_EQ(read(shell::openFile(c.name, "rb")), c.content) << c.name;
  // The existing prefix takes its on-disk spelling, and the missing remainder is kept as given but
  // with forward slashes.
  EXPECT_EQ(shell::resolvePath("data\\tex\\gone\\x.png"), "Data/Tex/gone/x.png");
  EXPECT_EQ(shell::resolvePath((root_ / "data" / "TEX" / "logo.png").string()),
            (root_ / "Data" / "Tex" / "Logo.PNG").string());
}

TEST_F(DemoFiles, CurrentDirectoryChangesThroughTheSameTranslation) {
  // A nonzero result means success. The plain fopen then proves the working directory really
  // changed, while an unknown folder or a null name returns 0.
  EXPECT_NE(shell::SetCurrentDirectoryA("data\\tex"), 0);
  EXPECT_EQ(read(std::fopen("Logo.PNG", "rb")), "logo");
  EXPECT_EQ(shell::SetCurrentDirectoryA("no\\such\\folder"), 0);
  EXPECT_EQ(shell::SetCurrentDirectoryA(nullptr), 0);
}

}  // namespace
