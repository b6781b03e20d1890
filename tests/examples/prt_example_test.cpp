// The PRT example demo (demos/examples/prt) as a user plays it: its mesh made by its generator
// script, its folder played by the real `quill` in a headless capture of a few frames.  What
// its description and scriplet promise: the pool mesh is simulated behind the loader and drawn
// lit, its shadows move as the light circles, and two captures are identical.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/image/image_decoder.h"
#include "tests/app/example_demo.h"
#include "tests/app/player_process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 6;  // at 4 frames per second: the light turns by 1.5 rad per second
constexpr int kWidth = 96;
constexpr int kHeight = 72;

class PrtExample : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ExampleDemo demo("prt", "prt_example", {}, "data");
    // Its mesh from its own generator; the start-up pictures from the showcase's.
    if (!demo.runPython(demo.source / "tools" / "make_meshes.py") ||
        !demo.runPython(demo.showcasePictures())) {
      setupError_ = demo.error;
      return;
    }
    data_ = demo.folder;
    const fs::path run = demo.root;
    for (const char* name : {"first", "second"}) {
      const PlayerRun player = runPlayerProcess(
          data_, {"--capture", (run / name).string(), "--fps", "4", "--frames", std::to_string(kFrames),
                "--mode", std::to_string(kWidth) + "x" + std::to_string(kHeight),
                "main.demo"});
      if (player.exitCode != 0) {
        setupError_ = "the player failed: " + player.output;
        return;
      }
    }
    captures_ = run;
  }

  void SetUp() override { ASSERT_EQ(setupError_, "") << setupError_; }

  static std::vector<uint8_t> bytes(const char* capture, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.png", index);
    return readFile(captures_ / capture / name);
  }

  static ArgbImage frame(int index) {
    const std::vector<uint8_t> png = bytes("first", index);
    ArgbImage image;
    EXPECT_TRUE(decodeImage(png.data(), png.size(), image)) << index;
    return image;
  }

  static inline std::string setupError_;
  static inline fs::path data_;
  static inline fs::path captures_;
};

double luminance(uint32_t argb) {
  return ((argb >> 16 & 255) + (argb >> 8 & 255) + (argb & 255)) / 3.0;
}

TEST_F(PrtExample, TheLitMeshShowsAndItsShadowsMoveWithTheLight) {
  const ArgbImage first = frame(0), last = frame(kFrames - 1);
  ASSERT_EQ(first.width, kWidth);
  double brightness = 0.0, change = 0.0;
  for (size_t i = 0; i < first.pixels.size(); ++i) {
    brightness += luminance(first.pixels[i]);
    change += std::fabs(luminance(first.pixels[i]) - luminance(last.pixels[i]));
  }
  brightness /= static_cast<double>(first.pixels.size());
  change /= static_cast<double>(first.pixels.size());
  // The floor fills most of the picture and the light shines on it: well above the clear colour.
  EXPECT_GT(brightness, 40.0);
  // The light has turned by 1.9 rad: the floor's lit and shadowed parts have moved.
  EXPECT_GT(change, 5.0);
}

TEST_F(PrtExample, TwoCapturesAreIdentical) {
  for (int i = 0; i < kFrames; ++i) EXPECT_EQ(bytes("first", i), bytes("second", i)) << "frame " << i;
}

}  // namespace
