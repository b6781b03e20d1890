// The post-processing example (demos/examples/post) as a demo maker runs it: its shipped effects
// and splash put in place by its own make_assets.py, and the real `quill`, started in the
// example's folder, capturing it headlessly at 320 × 240 and 10 frames per second until the demo ends
// itself.  The checks follow from the example's scripts: frame k shows demo time k / 10 s; the
// blur recipe runs in the first second, the bloom in the second, the warm grading in the third.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/fixture_images.h"  // readPng
#include "tests/app/example_demo.h"
#include "tests/app/player_process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320, kHeight = 240;

struct Rgb {
  int r, g, b;
};

// The picture of content.scr: background colour (0.08, 0.08, 0.16) as bytes, the white square
// renderScaledOverlay(0, 0, 0.15, 0.2) covers (136, 96)-(184, 144), the grey bar
// renderScaledOverlay(-0.3, 0.3, 0.3, 0.15) covers (16, 174)-(112, 210).
constexpr Rgb kBackground = {20, 20, 40};
constexpr int kSquareRight = 184;
constexpr int kGreyLevel = 127;

class PostExample : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ExampleDemo demo("post", "post_example");
    if (!demo.runPython(demo.source / "tools" / "make_assets.py")) {
      setupError_ = demo.error;
      return;
    }
    frames_ = demo.folder / "frames";
    player_ = runPlayerProcess(demo.folder, {"--capture", frames_.string(), "--fps", "10", "--frames",
                                      "100", "--mode", "320x240", "main.demo"});
  }

  void SetUp() override { ASSERT_EQ(setupError_, "") << setupError_; }

  static Rgb pixel(int frame, int x, int y) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.png", frame);
    const DecodedPng image = readPng((frames_ / name).string());
    EXPECT_EQ(image.width, kWidth) << name;
    EXPECT_EQ(image.height, kHeight) << name;
    if (image.width != kWidth || image.height != kHeight) return {-1, -1, -1};
    const uint8_t* p = &image.pixels[(size_t(y) * kWidth + x) * image.channels];
    return {p[0], p[1], p[2]};
  }

  static inline std::string setupError_;
  static inline fs::path frames_;
  static inline PlayerRun player_;
};

// The grading scene calls endDemo() at the "end" tag (3 s): frames 0 to 30.
TEST_F(PostExample, EndsItselfAtTheEndTag) {
  EXPECT_EQ(player_.exitCode, 0) << player_.output;
  int written = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(frames_))
    written += entry.path().extension() == ".png";
  EXPECT_EQ(written, 31) << player_.output;
}

// 0.5 s, the blur recipe: A (the blurred frame) is added over the frame, so everything is
// brighter and the square's light spills past its edge, more near it than far from it.
TEST_F(PostExample, TheBlurRecipeGlowsAroundTheSquare) {
  const Rgb near = pixel(5, kSquareRight + 6, 120), far = pixel(5, 300, 20);
  EXPECT_GT(far.b, kBackground.b + 10);
  EXPECT_GT(near.g, far.g + 30);
  EXPECT_EQ(pixel(5, 160, 120).g, 255);
}

// 1.5 s, the bloom: only the bright square glows; the dark background is left as it was.
TEST_F(PostExample, TheBloomGlowsAroundTheSquareOnly) {
  const Rgb near = pixel(15, kSquareRight + 4, 120), far = pixel(15, 300, 20);
  EXPECT_NEAR(far.r, kBackground.r, 1);
  EXPECT_NEAR(far.b, kBackground.b, 1);
  EXPECT_GT(near.g, kBackground.g + 20);
  const Rgb bar = pixel(15, 64, 192);
  EXPECT_NEAR(bar.g, kGreyLevel, 1);  // grey is below the threshold
}

// 2.5 s, the warm grading at full strength: the grey bar takes the warm look of make_lut.py,
// (r × 1.08 + 0.03, g × 1.02 + 0.01, b × 0.86).
TEST_F(PostExample, TheGradingWarmsTheGreyBar) {
  const Rgb bar = pixel(25, 64, 192);
  EXPECT_NEAR(bar.r, kGreyLevel * 1.08 + 0.03 * 255, 3);
  EXPECT_NEAR(bar.g, kGreyLevel * 1.02 + 0.01 * 255, 3);
  EXPECT_NEAR(bar.b, kGreyLevel * 0.86, 3);
}

}  // namespace
