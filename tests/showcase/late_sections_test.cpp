// The showcase's second half (late.demo: the calm, the finale, the credits) played by the real
// `quill` from its folder, its files made by the showcase's generators. The checks follow from
// what the scriplets draw in the first half's colours: the camera that keeps the peach serpent in
// the middle over ruins lit amber and violet, the violet crates with amber seams under the shared
// dusk, the credits in the captions' amber, the black at the end; and the crates' replay, the
// same at the same time whatever the frames before it.
//
// One capture at 1 frame per second from 77 s to the end is shared by the tests; its frame k
// shows demo time 77 + k.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "platform/image/image_decoder.h"
#include "tests/app/example_demo.h"
#include "tests/app/player_process.h"
#include "tests/showcase/showcase_pixels.h"

namespace {

namespace fs = std::filesystem;
using showcase::bytes;
using showcase::expectNear;
using showcase::pixelAt;
using showcase::Rgb;
using showcase::rowMedian;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFps = 1;
constexpr double kFrom = 77.0;
// The end of the include in main.demo (late.demo's times plus 76.8 s).
constexpr double kEnd = 153.6;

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
  const std::vector<uint8_t> file = readFile(folder / name);
  ArgbImage image;
  EXPECT_TRUE(decodeImage(file.data(), file.size(), image)) << (folder / name);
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

// grade.scr over the calm: the warm lookup of data/post/make_lut.py (r x 1.08 + 0.03,
// g x 1.02 + 0.01, b x 0.86, linear, so the lookup's trilinear filtering keeps it exact) at half
// strength.
showcase::Colour warmGrade(const showcase::Colour& c) {
  return {c.r * 1.04 + 0.015, c.g * 1.01 + 0.005, c.b * 0.93};
}

// The calm part: the camera aims at the serpent's middle, so its body covers the centre of the
// picture wherever the path has taken the camera. Its material is diffuse (1, 0.8, 0.5) with an
// emissive (0.25, 0.12, 0.04), under the amber key (1, 0.7, 0.35): where the key falls at 0.6 or
// more of full on, red is at least (0.25 + 0.6) graded, 0.9, and green 0.12 + 0.56 x 0.6 graded,
// 0.47; the stone never reaches that red: its two lights, amber (0.5, 0.3, 0.1) and violet
// (0.26, 0.1, 0.4), give at most 0.76 full on, 0.81 graded.
//
// The floor nearest the camera (the bottom row, nearer than the haze starts) faces up and is lit
// by those two lights of late.demo's scheme, at elevations whose sines are 0.6 / |(1, 0.6, 0)|
// and 0.5 / |(-1, 0.5, 0)| (the script turns them only about the vertical): with albedo 1 and
// nothing in the way each gives its colour times that sine. The pillars' shadows and the light
// they throw back move the median of the row by up to about ten.
TEST_F(LateSections, CalmShowsTheSerpentOverTheRuins) {
  const double amberSine = 0.6 / std::sqrt(1.36), violetSine = 0.5 / std::sqrt(1.25);
  const Rgb floor = bytes(warmGrade({0.5 * amberSine + 0.26 * violetSine, 0.3 * amberSine + 0.1 * violetSine,
                                     0.1 * amberSine + 0.4 * violetSine}));
  auto serpent = [](const Rgb& p) { return p.r > 0.9 * 255 - 1 && p.g > 0.47 * 255 - 1 && p.b < p.r / 2; };
  for (double seconds : {80.0, 92.0, 105.0}) {
    const ArgbImage image = frameAt(seconds);
    EXPECT_GT(countPixels(image, 0.45, 0.45, 0.55, 0.55, serpent), 0) << "no serpent at " << seconds << " s";
    expectNear(rowMedian(image, kHeight - 1, 0, kWidth - 1), floor, 12, "the floor at " + std::to_string(std::lround(seconds)) + " s");
  }
}

// A moment of the finale between hits: 0.44 s after the kick and snare of 118.56 s (the beats
// fall every 0.48 s from 107.52 s, the snare on the second and fourth of a bar without a fill),
// when the grid's glow and the flash have faded below the 1% at which the scriplet stops
// drawing them.
constexpr double kBetweenHits = 119.0;

// The finale: behind the crates the shared dusk, 4.5 screens high, its horizon (0.72 down it)
// where the floor's horizon is: the camera is 4.5 + sin(0.2 s) above the floor, 9 from its
// target 0.8 above it, with a vertical field of view of 45 degrees; drawn at 0.75, below the
// bloom's threshold, so the bloom leaves it as it is. At 119 s the top row is the glow just
// under the horizon. Below it the crates: planks of night violet (0.22, 0.1, 0.32) under a warm
// sun, a violet light and a violet ambient, so blue and red well above green, and seams of amber
// (1, 0.6, 0.2), which the dusk is not in the lower part of the picture (there it is violet, and
// dark).
TEST_F(LateSections, FinaleShowsTheCratesUnderTheDusk) {
  const ArgbImage image = frameAt(kBetweenHits);
  const double s = kBetweenHits - 107.52;
  const double height = 4.5 + std::sin(0.2 * s);
  const double horizon = 0.5 - 0.5 * (height - 0.8) / 9 / std::tan(std::numbers::pi / 8);
  const double stretch = 4.5, top = horizon - 0.72 * stretch;
  const showcase::Colour sky = showcase::skyTexture((0.5 / kHeight - top) / stretch);
  expectNear(pixelAt(image, 1, 0), bytes({0.75 * sky.r, 0.75 * sky.g, 0.75 * sky.b}), 3, "the dusk at the top");
  auto violet = [](const Rgb& p) { return p.b > p.g + 25 && p.r > p.g + 10; };
  EXPECT_GT(countPixels(image, 0, 0.3, 1, 1, violet), kWidth * kHeight / 20) << "no crate faces";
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

// The credits: the title "QUILL" from the pen (-4.2, 2.4), half a line high, seen from 10 units
// with a 45 degree field of view: in the upper left of the picture, in the captions' amber
// (1, 0.72, 0.4) laid over the night at the top of the dusk. The lettering's hairline strokes
// cover about half a pixel at this size: a stroke pixel is the amber at coverage a over the
// night, a read from its red. The amber motes rise everywhere, but only a few cross the band.
TEST_F(LateSections, CreditsShowTheTitleInTheCaptionsAmber) {
  const ArgbImage image = frameAt(143.0);
  auto captionAmber = [](const Rgb& p) {
    if (p.r < 100) return false;
    // The dusk shown 0.62 of its height in the picture, so its band at the title is near its top.
    const Rgb night = bytes(showcase::dusk(0.62 * 0.2));
    const double a = static_cast<double>(p.r - night.r) / (255 - night.r);
    return std::abs(p.g - (a * 0.72 * 255 + (1 - a) * night.g)) < 8 &&
           std::abs(p.b - (a * 0.4 * 255 + (1 - a) * night.b)) < 8;
  };
  const int title = countPixels(image, 0.05, 0.12, 0.35, 0.3, captionAmber);
  EXPECT_GT(title, 10);
  EXPECT_LT(countPixels(image, 0.6, 0.12, 0.9, 0.3, captionAmber), title / 4);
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
