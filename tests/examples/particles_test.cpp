// The particles example as a user plays it: its pictures made by its generator script, captured
// headlessly by the real `quill` at one frame per second.  The checks follow from the example's
// script: the camera and the particle, moving-point and trail formulas are repeated here, the
// nearest particle found by brute force, and its projected disc must show the white highlight;
// the screen line runs from the moving point towards it; the first particle's tube trails behind
// it; the corners show the clear colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/image_decoder.h"
#include "tests/app/example_demo.h"
#include "tests/app/player_process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFrames = 3;  // demo times 0, 1 and 2 s

struct Vec {
  double x, y, z;
};

// As particles.scr: particle(i, t) and movingPoint(t).
Vec particle(int i, double t) {
  const double a = i * 0.2618 + t * 0.5;
  const double r = 3 + 0.8 * std::sin(i * 1.7);
  return {r * std::cos(a), r * std::sin(a) * 0.6, 2 * std::sin(a * 2 + i)};
}
Vec movingPoint(double t) { return {2.5 * std::sin(t * 1.3), 1.5 * std::cos(t * 0.9), 0}; }
Vec lerp(const Vec& a, const Vec& b, double f) {
  return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

// Eye (0, 0, −10) looking at the origin, 60° field of view (converted with 3.1416 / 180), the
// screen's aspect; pixel centres at integer coordinates.
struct Pixel {
  int x, y;
};
Pixel project(const Vec& p) {
  const double yScale = 1.0 / std::tan(60 * 3.1416 / 180 / 2);
  const double xScale = yScale / (double(kWidth) / kHeight);
  const double depth = p.z + 10;
  return {int(std::lround((1 + p.x * xScale / depth) * kWidth / 2)),
          int(std::lround((1 - p.y * yScale / depth) * kHeight / 2))};
}

struct Rgb {
  int r, g, b;
};

class ParticlesExample : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ExampleDemo demo("particles", "particles", {"main.demo", "particles.scr"});
    if (!demo.runPython(demo.source / "tools" / "make_assets.py")) {
      setupError_ = demo.error;
      return;
    }
    const fs::path run = demo.folder;
    frames_ = run / "frames";
    player_ = runPlayerProcess(run, {"--capture", frames_.string(), "--fps", "1", "--frames",
                                     std::to_string(kFrames), "--mode",
                                     std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                     "main.demo"});
  }

  void SetUp() override {
    ASSERT_EQ(setupError_, "") << setupError_;
    ASSERT_EQ(player_.exitCode, 0) << player_.output;
  }

  static ArgbImage frame(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.png", index);
    const std::vector<uint8_t> bytes = readFile(frames_ / name);
    ArgbImage image;
    EXPECT_TRUE(decodeImage(bytes.data(), bytes.size(), image)) << name;
    return image;
  }

  static Rgb at(const ArgbImage& image, Pixel p) {
    const uint32_t c = image.pixels[size_t(p.y) * image.width + p.x];
    return {int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255)};
  }

  static inline std::string setupError_;
  static inline fs::path frames_;
  static inline PlayerRun player_;
};

TEST_F(ParticlesExample, NearestParticleToTheMovingPointIsHighlightedAndJoinedToIt) {
  for (int k = 0; k < kFrames; ++k) {
    const double t = k;
    const Vec m = movingPoint(t);
    int nearest = 0;
    double best = 1e30;
    for (int i = 0; i < 24; ++i) {
      const Vec p = particle(i, t);
      const double d = (p.x - m.x) * (p.x - m.x) + (p.y - m.y) * (p.y - m.y) + (p.z - m.z) * (p.z - m.z);
      if (d < best) best = d, nearest = i;
    }
    const ArgbImage image = frame(k);
    ASSERT_EQ(image.width, kWidth);
    // Four pixels off the highlight's centre, across the line that ends there.
    const Pixel centre = project(particle(nearest, t)), point = project(m);
    const double dx = point.x - centre.x, dy = point.y - centre.y;
    const double length = std::max(1.0, std::hypot(dx, dy));
    const Pixel beside = {int(std::lround(centre.x - 4 * dy / length)),
                          int(std::lround(centre.y + 4 * dx / length))};
    const Rgb highlight = at(image, beside);
    EXPECT_GE(std::min({highlight.r, highlight.g, highlight.b}), 240) << "highlight at " << t << " s";
    // The line is yellow (white where a disc lies under it): red and green both lit.
    const Rgb onLine = at(image, project(lerp(m, particle(nearest, t), 0.5)));
    EXPECT_GE(std::min(onLine.r, onLine.g), 200) << "line at " << t << " s";
  }
}

TEST_F(ParticlesExample, FirstParticleTrailsATubeBehindIt) {
  // Samples at 0, 1 and 2 s: at 2 s the tube runs back along the chord from the sample at 2 s
  // to the one at 1 s; 0.4 of the way back it lies outside the particle's own disc.
  const ArgbImage image = frame(2);
  const Rgb onTrail = at(image, project(lerp(particle(0, 1), particle(0, 2), 0.6)));
  EXPECT_GE(std::min({onTrail.r, onTrail.g, onTrail.b}), 200);
}

TEST_F(ParticlesExample, CornersShowTheClearColour) {
  const ArgbImage image = frame(1);
  const Rgb corner = at(image, {0, 0});
  for (Pixel p : {Pixel{kWidth - 1, 0}, Pixel{0, kHeight - 1}, Pixel{kWidth - 1, kHeight - 1}}) {
    const Rgb c = at(image, p);
    EXPECT_EQ(c.r, corner.r);
    EXPECT_EQ(c.g, corner.g);
    EXPECT_EQ(c.b, corner.b);
  }
  EXPECT_LT(corner.r + corner.g, 32);  // dark: no particle reaches a corner
}

}  // namespace
