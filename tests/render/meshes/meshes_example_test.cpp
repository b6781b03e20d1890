// The meshes example (demos/examples/meshes) as a user runs it: its sphere and skinned worm made
// by its own generator, the start-up pictures by the showcase's, played by the real `quill` in a headless
// folder-mode capture of three frames (demo times 0, 0.5 and 1 s).  The checks follow from the
// example's scripts: camera at (0, 0, -6) looking at the origin with a 45-degree field, the
// sphere of radius 1 at (0, 0.6, 0), the light travelling towards (0.6, -0.4, 1), the gold title
// 0.6 em high with its baseline at y = -1.7, the green worm from x = -2.9 at y = 1, straight at
// 0 and 1 s and swung at 0.5 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/image/image_decoder.h"
#include "tests/app/example_demo.h"
#include "tests/app/player_process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 160, kHeight = 120;

struct Rgb {
  int r, g, b;
};

class MeshesExample : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ExampleDemo demo("meshes", "meshes_example", {"main.demo", "blob.scr", "title.scr", "worm.scr"});
    if (!demo.runPython(demo.source / "tools" / "make_meshes.py") ||
        !demo.runPython(demo.showcasePictures())) {
      setupError_ = demo.error;
      return;
    }
    const fs::path run = demo.folder;
    player_ = runPlayerProcess(run, {"--capture", "frames", "--fps", "2", "--frames", "3", "--mode",
                                     std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                     "main.demo"});
    frames_ = run / "frames";
  }

  void SetUp() override {
    ASSERT_EQ(setupError_, "") << setupError_;
    ASSERT_EQ(player_.exitCode, 0) << player_.output;
  }

  static ArgbImage frame(int index) {
    const std::vector<uint8_t> bytes = readFile(frames_ / ("frame_0000" + std::to_string(index) + ".png"));
    ArgbImage image;
    EXPECT_TRUE(decodeImage(bytes.data(), bytes.size(), image));
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    return image;
  }

  static Rgb at(const ArgbImage& image, int x, int y) {
    const uint32_t p = image.pixels[size_t(y) * image.width + x];
    return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)};
  }

  static inline std::string setupError_;
  static inline PlayerRun player_;
  static inline fs::path frames_;
};

// Where the sphere's centre lands: y_ndc = 0.6 cot(22.5°) / 6 = 0.2414, so row
// (1 - 0.2414) 60 - 0.5 = 45; column 79.5; radius about 1 × 2.414 / 6 × 60 = 24 rows.
constexpr int kSphereX = 80, kSphereY = 45, kSphereRadius = 24;

bool gold(const Rgb& p) { return p.r > 150 && p.g > 90 && p.b < 80; }
bool blue(const Rgb& p) { return p.b > p.r + 60; }
bool white(const Rgb& p) { return p.r > 140 && p.g > 140 && p.b > 140 && std::abs(p.r - p.b) < 40; }

TEST_F(MeshesExample, DrawsATexturedSphereLitFromTheUpperLeft) {
  const ArgbImage image = frame(0);
  int bluePixels = 0, whitePixels = 0, background = 0;
  int brightestLeft = 0, brightestRight = 0;
  const int inner = kSphereRadius / 2;  // clear of the creases the wave makes near the poles
  for (int y = kSphereY - inner; y <= kSphereY + inner; ++y)
    for (int x = kSphereX - inner; x <= kSphereX + inner; ++x) {
      const Rgb p = at(image, x, y);
      bluePixels += blue(p);
      whitePixels += white(p);
      background += p.r + p.g + p.b < 40;
      const int luminance = (p.r + p.g + p.b) / 3;
      if (x < kSphereX - 4) brightestLeft = std::max(brightestLeft, luminance);
      if (x > kSphereX + 4) brightestRight = std::max(brightestRight, luminance);
    }
  EXPECT_EQ(background, 0) << "the sphere does not cover its middle";
  EXPECT_GT(bluePixels, 40) << "no blue squares of the checker texture";
  EXPECT_GT(whitePixels, 40) << "no white squares of the checker texture";
  EXPECT_GT(brightestLeft, brightestRight + 20) << "the side facing the light is not brighter";
  // Beyond the sphere's outline, the clear colour (0.02, 0.02, 0.06).
  const Rgb corner = at(image, 4, 4);
  EXPECT_LE(std::max({corner.r, corner.g, corner.b}), 16);
}

TEST_F(MeshesExample, TheSphereDeformsOverTime) {
  const ArgbImage first = frame(0), last = frame(2);
  int changed = 0;
  for (int y = kSphereY - kSphereRadius - 8; y <= kSphereY + kSphereRadius + 8; ++y)
    for (int x = kSphereX - kSphereRadius - 8; x <= kSphereX + kSphereRadius + 8; ++x) {
      const Rgb a = at(first, x, y), b = at(last, x, y);
      changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
    }
  EXPECT_GT(changed, 50);
}

// The title from x = -0.85 to about 0.83 and y = -1.7 to -1.26 in the world: columns 59 to 100,
// rows 90 to 101 (its front cap, 0.18 nearer, a little larger).
TEST_F(MeshesExample, DrawsTheExtrudedTitleInGoldBelowTheSphere) {
  const ArgbImage image = frame(1);
  int inside = 0, outside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (!gold(at(image, x, y))) continue;
      if (x >= 55 && x <= 105 && y >= 86 && y <= 105) ++inside;
      else ++outside;
    }
  EXPECT_GT(inside, 60);
  EXPECT_EQ(outside, 0);
}

bool green(const Rgb& p) { return p.g > p.r + 60 && p.g > p.b + 60; }

// The worm lies left of the sphere (x = -2.9 to -1.3 in the world: columns 7 to 46 around row
// 49); its animation bends it half a second in and straightens it at one second.
TEST_F(MeshesExample, TheSkinnedWormSwimsLeftOfTheSphere) {
  const ArgbImage straight = frame(0), swung = frame(1), straightAgain = frame(2);
  int greenPixels = 0, moved = 0, back = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool before = green(at(straight, x, y));
      if (before) {
        ++greenPixels;
        EXPECT_LT(x, 52) << "the worm is not left of the sphere";
      }
      moved += before != green(at(swung, x, y));
      back += before != green(at(straightAgain, x, y));
    }
  EXPECT_GT(greenPixels, 40);
  EXPECT_GT(moved, 20);
  EXPECT_LT(back, 5);
}

}  // namespace
