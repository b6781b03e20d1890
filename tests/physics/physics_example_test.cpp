// The physics example (demos/examples/physics) as a user runs it: the tower of crates replayed
// from its shipped tower.baked by the real `quill` in a headless folder-mode capture at 2
// frames a second, once from the start and once from 2 s on.  The checks follow from the
// example's script: camera at (0, 4, -12) looking along +z with a 45-degree field at 4:3 on
// 160 × 120, eight unit crates stacked from the ground at x = 0, the top three pushed towards
// +x at 1 s.  Then `quill --bake` on a copy: its recording deleted and its scriplet switched to
// recording, the bake writes tower.baked again, and the scriplet switched back replays from that
// file: at 3 s the frame is the in-memory recording's, not the live world's, where nothing
// knocks the tower over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/image/image_decoder.h"
#include "tests/app/example_demo.h"
#include "tests/app/player_process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 160, kHeight = 120;

class PhysicsExample : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ExampleDemo demo("physics", "physics_example", {"main.demo", "tower.scr", "tower.baked"});
    if (!demo.runPython(demo.showcasePictures())) {
      setupError_ = demo.error;
      return;
    }
    run_ = demo.folder;
    const std::string mode = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    fromStart_ = runPlayerProcess(run_, {"--capture", "start", "--fps", "2", "--frames", "9",
                                         "--mode", mode, "main.demo"});
    fromMiddle_ = runPlayerProcess(run_, {"--capture", "middle", "--fps", "2", "--from", "2",
                                          "--frames", "5", "--mode", mode, "main.demo"});
  }

  void SetUp() override {
    ASSERT_EQ(setupError_, "") << setupError_;
    ASSERT_EQ(fromStart_.exitCode, 0) << fromStart_.output;
    ASSERT_EQ(fromMiddle_.exitCode, 0) << fromMiddle_.output;
  }

  static fs::path framePath(const char* capture, int index) {
    return run_ / capture / ("frame_0000" + std::to_string(index) + ".png");
  }

  static ArgbImage frame(int index) {
    const std::vector<uint8_t> bytes = readFile(framePath("start", index));
    ArgbImage image;
    EXPECT_TRUE(decodeImage(bytes.data(), bytes.size(), image));
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    return image;
  }

  // A crate's lit orange rather than the night-blue clear colour (5, 5, 15).
  static bool isCrate(const ArgbImage& image, int x, int y) {
    const uint32_t p = image.pixels[size_t(y) * image.width + x];
    const int r = int(p >> 16 & 255), b = int(p & 255);
    return r > 40 && r > b + 20;
  }

  static inline std::string setupError_;
  static inline fs::path run_;
  static inline PlayerRun fromStart_, fromMiddle_;
};

// A point (x, y, z) lands at column (1 + x·k / (4/3)) · 80 − 0.5 and row (1 − (y − 4)·k) · 60
// − 0.5 with k = cot(22.5°) / (z + 12) = 0.2012 for z = 0: the top crate's centre (0, 7.5) at
// column 79.5, row 17.3; the bottom crate's (0, 0.5) at row 101.7.
TEST_F(PhysicsExample, TheTowerStandsAtTheStartAndItsTopIsKnockedOffTowardsPlusX) {
  const ArgbImage start = frame(0);
  EXPECT_TRUE(isCrate(start, 80, 19)) << "no top crate at the start";
  EXPECT_TRUE(isCrate(start, 80, 100)) << "no bottom crate at the start";
  EXPECT_FALSE(isCrate(start, 100, 100)) << "something beside the tower at the start";

  const ArgbImage end = frame(8);  // 4 s
  EXPECT_FALSE(isCrate(end, 80, 19)) << "the top crate is still up at 4 s";
  EXPECT_TRUE(isCrate(end, 80, 100)) << "the bottom crate left its place";
  int fallen = 0;  // crate pixels on the ground to the right of the tower
  for (int x = 90; x < kWidth; ++x)
    for (int y = 90; y < 110; ++y) fallen += isCrate(end, x, y);
  EXPECT_GT(fallen, 30) << "no crates fell to the right";
}

TEST_F(PhysicsExample, FramesFromTheMiddleMatchFramesFromTheStart) {
  // --from 2 at 2 frames a second: its frames 0..4 are the start capture's 4..8.
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(readFile(framePath("middle", k)), readFile(framePath("start", k + 4))) << "frame " << k;
}

class PhysicsBake : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(demo_.runPython(demo_.showcasePictures())) << demo_.error;
    fs::remove(demo_.folder / "tower.baked");
  }

  void setRecording(bool record) {
    const fs::path script = demo_.folder / "tower.scr";
    std::stringstream text;
    text << std::ifstream(script).rdbuf();
    std::string source = text.str();
    const std::string from = record ? "record = false" : "record = true";
    const size_t at = source.find(from);
    ASSERT_NE(at, std::string::npos);
    source.replace(at, from.size(), record ? "record = true" : "record = false");
    writeFile(script, source);
  }

  // The frame at 3 s, as PNG bytes.
  std::vector<uint8_t> frameAtThreeSeconds(const std::string& name) {
    const PlayerRun run = runPlayerProcess(
        demo_.folder, {"--capture", name, "--fps", "1", "--from", "3", "--frames", "1", "--mode",
                       "160x120", "main.demo"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return readFile(demo_.folder / name / "frame_00000.png");
  }

  ExampleDemo demo_{"physics", "physics_bake"};
};

TEST_F(PhysicsBake, BakeWritesTheRecordingTheReplayLoads) {
  const std::vector<uint8_t> live = frameAtThreeSeconds("live");
  setRecording(true);
  const std::vector<uint8_t> recorded = frameAtThreeSeconds("recorded");
  ASSERT_NE(live, recorded) << "the knock at 1 s should have moved the tower";

  const PlayerRun bake = runPlayerProcess(demo_.folder, {"--bake", "--seconds", "0.1", "main.demo"});
  EXPECT_EQ(bake.exitCode, 0) << bake.output;
  EXPECT_NE(bake.output.find("baked tower.baked"), std::string::npos) << bake.output;
  ASSERT_TRUE(fs::exists(demo_.folder / "tower.baked"));

  setRecording(false);
  EXPECT_EQ(frameAtThreeSeconds("replayed"), recorded);
}

// What --bake refuses, with the reason: a pack (nothing can be written into it) and a demo
// that would never end without a length.
TEST_F(PhysicsBake, RefusesAPackAndADemoWithoutEnd) {
  const PlayerRun pack = runPlayerProcess(demo_.folder, {"--bake", "demo.dat"});
  EXPECT_EQ(pack.exitCode, 1);
  EXPECT_NE(pack.output.find("demo.dat is a pack"), std::string::npos) << pack.output;

  const PlayerRun endless = runPlayerProcess(demo_.folder, {"--bake", "main.demo"});
  EXPECT_EQ(endless.exitCode, 1);
  EXPECT_NE(endless.output.find("scene 'tower' has no end time"), std::string::npos)
      << endless.output;
  EXPECT_FALSE(fs::exists(demo_.folder / "tower.baked"));
}

}  // namespace
