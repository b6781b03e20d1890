// The player itself reading a demo made with quill-pack: the splash and the description come
// from the pack (plain and gzip, default name and named on the command line) and, after
// `quill-pack extract`, from the folder of loose files.  Runs both programs as child
// processes, headless, capturing one frame.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/app/fixture_images.h"
#include "tests/store/store_test_support.h"

using namespace store_test;
namespace fs = std::filesystem;

namespace {

// Checks that the player loads a demo built by the pack tool. Each test writes a small show folder
// with a solid JPEG splash and an empty description, then runs the tool through the shell to build
// or extract a pack. It then runs the player headless from the player folder and looks for its
// first captured frame. `run` merges a child's standard output and error into one log and returns
// that log with the exit status, and `runPlayer` adds the environment and the capture flags. The
// fixture's TempFolder gives each test its own working folder, so the relative paths land there.
struct ProcessRun {
  int exitCode;
  std::string output;
};

ProcessRun run(const std::string& command) {
  const fs::path log = fs::absolute("run.out");
  // The command is bracketed so the redirection covers every part of a compound command such as
  // "cd x && y". Standard input comes from /dev/null so no child can wait on the terminal.
  const std::string line = "(" + command + ") > " + log.string() + " 2>&1 < /dev/null";
  const int status = std::system(line.c_str());
  // A child that did not exit normally reports -1, so it can never match an expected exit code of
  // 0 or 1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(log)};
}

ProcessRun runPlayer(const std::string& folder, const std::string& argument) {
  // Unsetting DISPLAY and WAYLAND_DISPLAY and choosing SDL's offscreen video and dummy audio
  // drivers lets the player run with no screen or sound device.
  return run("cd " + folder +
             " && env -u DISPLAY -u WAYLAND_DISPLAY QUILL_NO_MESSAGE_BOXES=1 "
             "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " QUILL_EXECUTABLE
             " --capture frames --frames 1 --mode 32x24 " +
             argument);
}

// One empty layer, no time tags, no light schemes.
const char* const EMPTY_DESCRIPTION = "6\n{LAYER\n}LAYER\n{TIMETAGS\n}TIMETAGS\n\n{LIGHTS\n}LIGHTS\n";

class PlayerFromPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> splash = encodeSolidJpg(8, 6, 90, 120, 200);
    writeFile("show/splash.jpg", std::string(splash.begin(), splash.end()));
    writeFile("show/main.demo", EMPTY_DESCRIPTION);
    fs::create_directories("player");
  }
  TempFolder folder;
};

TEST_F(PlayerFromPackTest, PackModeReadsSplashAndDescriptionFromThePack) {
  struct Case {
    const char* flags;
    const char* packName;
    const char* argument;
  };
  // Three cases: the default pack name with no argument, a gzip pack under another name passed as
  // the player's argument, and a --store pack under the default name.
  for (const Case& c : {Case{"", "demo.dat", ""}, Case{" --gzip", "show.dat", "show.dat"},
                        Case{" --store", "demo.dat", ""}}) {
    SCOPED_TRACE(c.flags);
    // The player folder is emptied each round, so a frame left by an earlier case cannot satisfy
    // this case's check.
    fs::remove_all("player");
    fs::create_directories("player");
    const ProcessRun pack = run(std::string(QUILL_PACK_TOOL) + " create show player/" + c.packName +
                         c.flags);
    ASSERT_EQ(pack.exitCode, 0) << pack.output;
    const ProcessRun player = runPlayer("player", c.argument);
    EXPECT_EQ(player.exitCode, 0) << player.output;
    EXPECT_TRUE(fs::exists("player/frames/frame_00000.png")) << player.output;
  }
}

TEST_F(PlayerFromPackTest, FolderModeReadsTheExtractedFiles) {
  // The pack is written outside the player folder, so after extraction only loose files are there
  // for the player to read.
  ASSERT_EQ(run(std::string(QUILL_PACK_TOOL) + " create show demo.dat --gzip").exitCode, 0);
  ASSERT_EQ(run(std::string(QUILL_PACK_TOOL) + " extract demo.dat player").exitCode, 0);
  const ProcessRun player = runPlayer("player", "main.demo");
  EXPECT_EQ(player.exitCode, 0) << player.output;
  EXPECT_TRUE(fs::exists("player/frames/frame_00000.png")) << player.output;
}

TEST_F(PlayerFromPackTest, APackWithoutDescriptionFailsToLoadTheDemo) {
  // Without main.demo the pack still builds with exit 0, but the player must then exit with 1 and
  // print the load error.
  fs::remove("show/main.demo");
  ASSERT_EQ(run(std::string(QUILL_PACK_TOOL) + " create show player/demo.dat").exitCode, 0);
  const ProcessRun player = runPlayer("player", "");
  EXPECT_EQ(player.exitCode, 1) << player.output;
  EXPECT_NE(player.output.find("Error loading demo"), std::string::npos) << player.output;
}

}  // namespace
