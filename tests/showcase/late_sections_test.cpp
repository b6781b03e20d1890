// The showcase's second half (late.demo: the calm, the finale, the credits) played by the real
// `quill` from its folder, its files made by the showcase's generators. The checks follow from
// what the scriplets draw: the camera that keeps the orange serpent in the middle over blue-lit
// ruins, the teal crates with orange seams under a deep blue sky, the white credits, the black
// at the end; and the crates' replay, the same at the same time whatever the frames before it.
//
// One capture at 1 frame per second from 77 s to the end is shared by the tests; its frame k
// shows demo time 77 + k.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/image/image_decoder.h"
#include "tests/app/example_demo.h"
#include "tests/app/player_process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFps = 1;
constexpr double kFrom = 77.0;
// The end of the include in main.demo (late.demo's times plus 76.8 s).
constexpr double kEnd = 153.6;

struct Rgb {
  int r, g, b;
};

Rgb pixelAt(const ArgbImage& image, int x, int y) {
  const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
  return {static_cast<int>(p >> 16 & 255), static_cast<int>(p >> 8 & 255), static_cast<int>(p & 255)};
}

// Pixels of the rectangle [x0, x1) x [y0, y1) (fractions of the picture) that pass `test`.
template <typename Test>
int countPixels(const ArgbImage& image, double x0, double y0, double x1, double y1, Test test) {
  int count = 0;
  for (int y = static_cast<int>(y0 * image.height); y < static_cast<int>(y1 * image.height); ++y)
    for (int x = static_cast<int>(x0 * image.width); x < static_cast<int>(x1 * image.width); ++x)
      if (test(pixelAt(image, x, y))) ++count;
  return count;
}

ArgbImage readFrame(const fs::path& folder, int index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%05d.png", index);
  const std::vector<uint8_t> bytes = readFile(folder / name);
  ArgbImage image;
  EXPECT_TRUE(decodeImage(bytes.data(), bytes.size(), image)) << (folder / name);
  return image;
}

class LateSections : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The showcase sits beside the examples; its generators write into the copy.
    demo_ = new ExampleDemo("../showcase", "late_sections");
    const fs::path tools = demo_->source / "tools";
    demo_->runPython(tools / "make_assets.py");
    demo_->runCommand("python3 " + shellQuoted((tools / "make_late_assets.py").string()) + " " +
                          shellQuoted(demo_->folder.string()),
                      "make_late_assets.py");
    if (!demo_->error.empty()) return;
    frames_ = demo_->folder / "frames";
    run_ = runPlayerProcess(demo_->folder, {"--capture", frames_.string(), "--fps", std::to_string(kFps),
                                            "--from", std::to_string(kFrom), "--mode", size(), "main.demo"});
  }

  void SetUp() override {
    ASSERT_EQ(demo_->error, "");
    ASSERT_EQ(run_.exitCode, 0) << run_.output;
  }

  static std::string size() { return std::to_string(kWidth) + "x" + std::to_string(kHeight); }
  static ArgbImage frameAt(double seconds) {
    return readFrame(frames_, static_cast<int>(std::lround((seconds - kFrom) * kFps)));
  }

  static inline ExampleDemo* demo_ = nullptr;
  static inline fs::path frames_;
  static inline PlayerRun run_;
};

bool warm(const Rgb& p) { return p.r > p.g && p.g > p.b && p.r - p.b > 60; }
// Blue-green and well above the backdrop's clear colour (0.02, 0.06, 0.12), which fails it.
bool coolLit(const Rgb& p) { return p.b > p.r + 40 && p.g > p.r + 20; }

// The calm part: the camera aims at the serpent's middle, so its orange body (material
// (1, 0.5, 0.15)) covers the centre of the picture wherever the path has taken the camera; the
// stone around it is lit only by the teal and blue lights, so the floor below it is blue-green.
TEST_F(LateSections, CalmShowsTheSerpentOverTheRuins) {
  for (double seconds : {80.0, 92.0, 105.0}) {
    const ArgbImage image = frameAt(seconds);
    EXPECT_GT(countPixels(image, 0.45, 0.45, 0.55, 0.55, warm), 0) << "no serpent at " << seconds << " s";
    EXPECT_GT(countPixels(image, 0, 0.6, 1, 1, coolLit), kWidth * kHeight / 5) << "no lit stone at " << seconds << " s";
  }
}

// A moment of the finale between hits: 0.44 s after the kick and snare of 118.56 s (the beats
// fall every 0.48 s from 107.52 s, the snare on the second and fourth of a bar without a fill),
// when the grid's glow and the flash have faded below the 1% at which the scriplet stops
// drawing them.
constexpr double kBetweenHits = 119.0;

// The finale: the camera looks down at the crates from above them, so the top corner shows the
// clear colour (0.02, 0.06, 0.12) untouched, and below it the crates' teal faces and orange
// seams (planks (0.1, 0.45, 0.55), seams (1, 0.55, 0.2) under a warm sun and a blue ambient).
TEST_F(LateSections, FinaleShowsTheCratesUnderADeepBlueSky) {
  const ArgbImage image = frameAt(kBetweenHits);
  const Rgb sky = pixelAt(image, 1, 1);
  EXPECT_NEAR(sky.r, 0.02 * 255, 1);
  EXPECT_NEAR(sky.g, 0.06 * 255, 1);
  EXPECT_NEAR(sky.b, 0.12 * 255, 1);
  EXPECT_GT(countPixels(image, 0, 0.3, 1, 1, coolLit), kWidth * kHeight / 20) << "no crate faces";
  EXPECT_GT(countPixels(image, 0, 0.3, 1, 1, warm), kWidth * kHeight / 100) << "no crate seams";
}

// The finale (107.52 s to 138.24 s) is drawn from the recording and the frame's time alone: the
// capture that writes it from its start at 1 frame per second and one written from 119 s at 3
// frames per second (whose earlier, unwritten frames fall at other times, so anything carried
// from frame to frame would show) give the same picture between hits, at 119 s.
TEST_F(LateSections, CratesReplayTheSameWhateverCameBefore) {
  const fs::path from = demo_->folder / "from_middle";
  const PlayerRun middle =
      runPlayerProcess(demo_->folder, {"--capture", from.string(), "--fps", "3", "--from", std::to_string(kBetweenHits),
                                       "--frames", "1", "--mode", size(), "main.demo"});
  ASSERT_EQ(middle.exitCode, 0) << middle.output;
  // The sparks start where the recording says their crate was; without a recording (or with
  // one that does not fit the world) the physics reports a failsafe or names the file.
  for (const std::string& output : {run_.output, middle.output}) {
    EXPECT_EQ(output.find("failsafe"), std::string::npos) << output;
    EXPECT_EQ(output.find("late_physics.baked"), std::string::npos) << output;
  }
  const ArgbImage fromStart = frameAt(kBetweenHits);
  const ArgbImage fromMiddle = readFrame(from, 0);
  ASSERT_EQ(fromMiddle.pixels.size(), fromStart.pixels.size());
  EXPECT_TRUE(fromMiddle.pixels == fromStart.pixels);
}

// The credits: the title "QUILL" in white glyphs from the pen (-4.2, 2.4), half a line high, seen
// from 10 units with a 45 degree field of view: in the upper left of the picture, where nothing
// else is white (the motes are orange and teal).
TEST_F(LateSections, CreditsShowTheTitleInWhite) {
  const ArgbImage image = frameAt(143.0);
  // The lettering's hairline strokes cover about half a pixel at this size, so a glyph pixel is
  // a light grey; the motes always keep one channel low.
  auto white = [](const Rgb& p) { return std::min({p.r, p.g, p.b}) > 100; };
  EXPECT_GT(countPixels(image, 0.05, 0.12, 0.35, 0.3, white), 10);
  EXPECT_EQ(countPixels(image, 0.5, 0.12, 1, 0.3, white), 0);
}

// The credits go to black and end the demo at 153.6 s: the capture stops with the first frame
// at or after it, and that frame is black.
TEST_F(LateSections, EndsOnBlack) {
  const int last = static_cast<int>(std::ceil((kEnd - kFrom) * kFps - 1e-9));
  EXPECT_FALSE(fs::exists(frames_ / ("frame_" + std::to_string(100000 + last + 1).substr(1) + ".png")));
  const ArgbImage image = readFrame(frames_, last);
  EXPECT_EQ(countPixels(image, 0, 0, 1, 1, [](const Rgb& p) { return std::max({p.r, p.g, p.b}) > 1; }), 0);
}

}  // namespace
