// The showcase demo as a user gets it: its music and pictures made by its own generator scripts,
// its files packed into demo.dat, played by the real `quill` in a headless capture from start to
// end. The checks are properties that follow from the showcase's scripts and description (which
// scene shows at a tagged time, the flash at the drop, the disc that flares on the kick drum,
// the post effect's split colours, the fade to black and the demo ending itself), never a comparison with stored pictures.
//
// One capture of the whole demo at a small size and 10 frames per second is shared by every
// test; frame k shows demo time k / 10 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/image_decoder.h"
#include "tests/app/player_process.h"
#include "tools/pack/pack_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFps = 10;
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Times from demos/showcase/main.demo and the module's layout (a row is 0.12 s, a pattern of 64
// rows 7.68 s, the kick on every fourth row from pattern 3 to pattern 6).
constexpr double kDropTag = 15.36;
constexpr double kEndTag = 61.44;
constexpr double kKicksFrom = 15.36;
constexpr double kKickPeriod = 0.48;

struct Rgb {
  int r, g, b;
};

Rgb pixelAt(const ArgbImage& image, int x, int y) {
  const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
  return {static_cast<int>(p >> 16 & 255), static_cast<int>(p >> 8 & 255), static_cast<int>(p & 255)};
}

double meanLuminance(const ArgbImage& image) {
  double sum = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Rgb p = pixelAt(image, x, y);
      sum += (p.r + p.g + p.b) / 3.0;
    }
  return sum / (static_cast<double>(image.width) * image.height);
}

class Showcase : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* sourceDir = std::getenv("QUILL_SOURCE_DIR");
    if (sourceDir == nullptr) {
      setupError_ = "QUILL_SOURCE_DIR is not set (ctest sets it)";
      return;
    }
    const fs::path source = fs::path(sourceDir) / "demos" / "showcase";
    const fs::path run = freshFolder("showcase");
    const fs::path data = run / "data";
    fs::create_directories(data);
    // The demo's own files are the folder's top-level files; its generators live in tools/.
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && name[0] != '.') fs::copy_file(entry.path(), data / name);
    }
    const std::string tools = (source / "tools").string();
    if (std::system(("python3 '" + tools + "/make_assets.py' '" + data.string() + "' >/dev/null").c_str()) != 0 ||
        std::system(("python3 '" + tools + "/make_music.py' '" + (data / "music.mod").string() + "'").c_str()) != 0) {
      setupError_ = "the showcase's generator scripts failed";
      return;
    }
    std::vector<std::string> skippedEmpty;
    std::string error;
    if (!writePack(collectFolder(data.string(), "", skippedEmpty), (run / "demo.dat").string(),
                   PackWriteOptions{}, error)) {
      setupError_ = "packing failed: " + error;
      return;
    }
    data_ = data;
    frames_ = run / "frames";
    player_ = runPlayerProcess(run, {"--capture", frames_.string(), "--fps", std::to_string(kFps),
                                     "--mode", std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                     "demo.dat"});
  }

  void SetUp() override { ASSERT_EQ(setupError_, "") << setupError_; }

  static int frameAt(double seconds) { return static_cast<int>(std::lround(seconds * kFps)); }

  static ArgbImage frame(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.png", index);
    const std::vector<uint8_t> bytes = readFile(frames_ / name);
    ArgbImage image;
    EXPECT_TRUE(decodeImage(bytes.data(), bytes.size(), image)) << name;
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    return image;
  }

  static int writtenFrames() {
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(frames_))
      if (entry.path().extension() == ".png") ++count;
    return count;
  }

  static inline std::string setupError_;
  static inline fs::path data_;
  static inline fs::path frames_;
  static inline PlayerRun player_;
};

// Every scriplet of the showcase compiles; a failure names the scene and the line.
TEST_F(Showcase, EveryScripletCompiles) {
  const PlayerRun check = runPlayerProcess(data_, {"--check", "main.demo"});
  EXPECT_EQ(check.exitCode, 0) << check.output;
}

// The last time tag ends the demo: the fade scene calls endDemo() on the first frame at or after
// it, which ends the capture with that frame, black.
TEST_F(Showcase, EndsItselfAtTheEndTagOnABlackFrame) {
  EXPECT_EQ(player_.exitCode, 0) << player_.output;
  const int lastFrame = static_cast<int>(std::ceil(kEndTag * kFps - 1e-9));
  ASSERT_EQ(writtenFrames(), lastFrame + 1) << player_.output;
  for (int index : {0, lastFrame}) {
    const ArgbImage image = frame(index);
    int brightest = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgb p = pixelAt(image, x, y);
        brightest = std::max({brightest, p.r, p.g, p.b});
      }
    EXPECT_LE(brightest, 1) << "frame " << index << " should be black";
  }
}

// Each part of the timeline shows its own scene at a time well inside it.
TEST_F(Showcase, EachPartShowsItsScene) {
  // The title: pixels of the colour the description gives the intro (1, 0.55, 0.2).
  {
    const ArgbImage image = frame(frameAt(5.0));
    int titlePixels = 0;
    for (int y = kHeight / 3; y < 2 * kHeight / 3; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgb p = pixelAt(image, x, y);
        if (p.r > 180 && p.r > p.g + 40 && p.g > p.b + 40) ++titlePixels;
      }
    EXPECT_GT(titlePixels, kWidth * kHeight / 100) << "no title at 5 s";
  }
  // The corridor: everything far away has melted into the fog colour (0.1, 0.25, 0.3).
  {
    const ArgbImage image = frame(frameAt(22.0));
    const Rgb fog{25, 63, 76};
    int fogPixels = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgb p = pixelAt(image, x, y);
        if (std::abs(p.r - fog.r) <= 3 && std::abs(p.g - fog.g) <= 3 && std::abs(p.b - fog.b) <= 3) ++fogPixels;
      }
    EXPECT_GT(fogPixels, kWidth * kHeight / 5) << "no fog at 22 s";
  }
  // The plasma of the included finale covers the screen in every hue.
  {
    const ArgbImage image = frame(frameAt(50.0));
    Rgb low{255, 255, 255}, high{0, 0, 0};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgb p = pixelAt(image, x, y);
        low = {std::min(low.r, p.r), std::min(low.g, p.g), std::min(low.b, p.b)};
        high = {std::max(high.r, p.r), std::max(high.g, p.g), std::max(high.b, p.b)};
      }
    EXPECT_GT(high.r - low.r, 128);
    EXPECT_GT(high.g - low.g, 128);
    EXPECT_GT(high.b - low.b, 128);
  }
}

// The white flash at the "drop" tag halves every 0.12 s: bright right after it, gone a second on.
TEST_F(Showcase, FlashesAtTheDropTag) {
  const double justAfter = meanLuminance(frame(frameAt(kDropTag + 0.04)));
  const double secondLater = meanLuminance(frame(frameAt(kDropTag + 0.64)));
  EXPECT_GT(justAfter, 200);
  EXPECT_GT(justAfter, secondLater + 100);
}

// Frames of the "pulse" part (30.72 s to 46.08 s, kicks all through) whose time lies between
// `from` and `to` seconds after the last kick.
std::vector<int> pulseFramesAfterKick(double from, double to) {
  std::vector<int> indices;
  for (int index = static_cast<int>(std::lround(31.0 * kFps)); index < std::lround(46.0 * kFps); ++index) {
    const double sinceKick = std::fmod(static_cast<double>(index) / kFps - kKicksFrom + 1e-6, kKickPeriod);
    if (sinceKick > from && sinceKick < to) indices.push_back(index);
  }
  return indices;
}

// A frame on the very moment of a kick may come before or after it (hits are placed to within
// 1.5 ms), so only frames clearly after a kick count as hit; and since a hit's elapsed time
// runs from the note's start, only frames soon after it (0.02 s at 10 fps) still show the
// flare and the split near their peak.
constexpr double kJustHitFrom = 0.01, kJustHitTo = 0.03;

// The disc in the middle of the "pulse" scene flares on each kick and halves every 0.08 s after
// it: right after a kick its centre is bright, long after it dim.
TEST_F(Showcase, PulseFlaresOnTheKickDrum) {
  std::vector<int> justHit, longAfter;
  // The green channel: the background's warmth (the "swell" curve) hardly touches it.
  auto centre = [](const ArgbImage& image) {
    return pixelAt(image, kWidth / 2, kHeight / 2).g - pixelAt(image, 0, kHeight / 2).g;
  };
  for (int index : pulseFramesAfterKick(kJustHitFrom, kJustHitTo)) justHit.push_back(centre(frame(index)));
  for (int index : pulseFramesAfterKick(0.25, kKickPeriod)) longAfter.push_back(centre(frame(index)));
  ASSERT_FALSE(justHit.empty());
  ASSERT_FALSE(longAfter.empty());
  EXPECT_GT(*std::min_element(justHit.begin(), justHit.end()), 150);
  EXPECT_LT(*std::max_element(longAfter.begin(), longAfter.end()), 90);
}

// Over the "pulse" part the post effect draws the picture again with red taken from the right
// and blue from the left, pulled furthest apart on a kick: the white disc then fringes red on
// its left and blue on its right, where no scene below draws either colour that strongly.
TEST_F(Showcase, PostEffectSplitsTheColoursOnTheKick) {
  const std::vector<int> justHit = pulseFramesAfterKick(kJustHitFrom, kJustHitTo);
  ASSERT_FALSE(justHit.empty());
  for (int index : justHit) {
    const ArgbImage image = frame(index);
    int redOnLeft = -255, blueOnLeft = -255, redOnRight = -255, blueOnRight = -255;
    for (int x = 0; x < kWidth; ++x) {
      const Rgb p = pixelAt(image, x, kHeight / 2);
      int& red = x < kWidth / 2 ? redOnLeft : redOnRight;
      int& blue = x < kWidth / 2 ? blueOnLeft : blueOnRight;
      red = std::max(red, p.r - p.b);
      blue = std::max(blue, p.b - p.r);
    }
    EXPECT_GT(redOnLeft, 150) << "frame " << index;
    EXPECT_GT(blueOnRight, 150) << "frame " << index;
    EXPECT_LT(blueOnLeft, 60) << "frame " << index;
    EXPECT_LT(redOnRight, 60) << "frame " << index;
  }
}

// The music scene starts the module with the demo: the capture's sound is not silent while the
// drums play.
TEST_F(Showcase, MusicPlaysAlongTheCapture) {
  const std::vector<uint8_t> wav = readFile(frames_ / "audio.wav");
  // 16-bit stereo at 44,100 Hz; the samples follow the "data" chunk's eight-byte header.
  const std::string text(wav.begin(), wav.end());
  const size_t data = text.find("data", 12);
  ASSERT_NE(data, std::string::npos);
  const size_t bytesPerSecond = 44100 * 4;
  const size_t from = data + 8 + static_cast<size_t>(20.0 * bytesPerSecond);
  ASSERT_LT(from + bytesPerSecond, wav.size());
  double energy = 0;
  for (size_t i = from; i < from + bytesPerSecond; i += 2) {
    const int16_t sample = static_cast<int16_t>(wav[i] | wav[i + 1] << 8);
    energy += static_cast<double>(sample) * sample;
  }
  const double rms = std::sqrt(energy / (bytesPerSecond / 2));
  EXPECT_GT(rms, 500) << "the music is silent at 20 s";
}

}  // namespace
