// The showcase demo as a user gets it: its pictures, mesh and music made by its own generator
// scripts, its files packed into demo.dat, played by the real `quill` in headless captures. The
// checks are properties that follow from the showcase's scripts and description (the colours a
// scene paints at a tagged time, the flash at the drop, the pulses on the kick and the lettering
// on the snare, the demo ending itself at its "end" tag), never a comparison with stored pictures.
//
// Two captures are shared by every test, both 160 x 120: the opening, the build-up and the
// drop's first two patterns at 10 frames per second (frame k shows demo time k / 10 s, with the
// music in audio.wav), and the last seconds at 1 frame per second from 150 s on, until the demo
// ends itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/image_decoder.h"
#include "tests/app/player_process.h"
#include "tests/showcase/showcase_pixels.h"
#include "tools/pack/pack_writer.h"

namespace {

namespace fs = std::filesystem;
using showcase::bytes;
using showcase::expectNear;
using showcase::pixelAt;
using showcase::Rgb;
using showcase::rowMedian;

constexpr int kFps = 10;
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Times from demos/showcase/main.demo and the music's layout: a beat is 0.48 s, the kick is on
// every beat of the drop and the snare on its beats 2 and 4.
constexpr double kDropTag = 46.08;
constexpr double kFirstCaptureEnd = kDropTag + 2 * 7.68;
constexpr double kEndTag = 153.6;
constexpr double kBeat = 0.48;
constexpr double kEndCaptureFrom = 150.0;
constexpr int kEndCaptureFps = 1;

int luminance(const Rgb& p) { return (p.r + p.g + p.b) / 3; }

double meanLuminance(const ArgbImage& image, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) sum += luminance(pixelAt(image, x, y));
  return sum / ((x1 - x0 + 1) * (y1 - y0 + 1));
}

// The shared dusk of assets.scr at height v (0 the top of the screen, 1 the bottom), as bytes.
Rgb dusk(double v) { return bytes(showcase::dusk(v)); }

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
    const fs::path tools = source / "tools";
    if (std::system(("python3 " + shellQuoted((tools / "make_assets.py").string()) + " " +
                     shellQuoted(data.string()) + " >/dev/null").c_str()) != 0 ||
        std::system(("python3 " + shellQuoted((tools / "make_late_assets.py").string()) + " " +
                     shellQuoted(data.string()) + " >/dev/null").c_str()) != 0) {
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
    const std::string mode = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    frames_ = run / "frames";
    player_ = runPlayerProcess(run, {"--capture", frames_.string(), "--fps", std::to_string(kFps), "--seconds",
                                     std::to_string(kFirstCaptureEnd), "--mode", mode, "demo.dat"});
    endFrames_ = run / "end";
    endPlayer_ = runPlayerProcess(run, {"--capture", endFrames_.string(), "--fps", std::to_string(kEndCaptureFps),
                                        "--from", std::to_string(kEndCaptureFrom), "--mode", mode, "demo.dat"});
  }

  void SetUp() override {
    ASSERT_EQ(setupError_, "") << setupError_;
    ASSERT_EQ(player_.exitCode, 0) << player_.output;
  }

  static ArgbImage frameIn(const fs::path& folder, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.png", index);
    const std::vector<uint8_t> file = readFile(folder / name);
    ArgbImage image;
    EXPECT_TRUE(decodeImage(file.data(), file.size(), image)) << name;
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    return image;
  }

  // The frame of the first capture nearest to demo time `seconds`.
  static ArgbImage frameAt(double seconds) { return frameIn(frames_, static_cast<int>(std::lround(seconds * kFps))); }

  static inline std::string setupError_;
  static inline fs::path data_;
  static inline fs::path frames_;
  static inline fs::path endFrames_;
  static inline PlayerRun player_;
  static inline PlayerRun endPlayer_;
};

// Every scriplet compiles and every file the description names is there: `--check` finds nothing.
TEST_F(Showcase, CheckFindsNothing) {
  const PlayerRun check = runPlayerProcess(data_, {"--check", "main.demo"});
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_NE(check.output.find("0 errors, 0 warnings"), std::string::npos) << check.output;
}

// The pack plays as cleanly as `--check` finds the folder: every file a script loads is in it
// under the name the script gives (forward slashes included), and nothing warns.
TEST_F(Showcase, PackedPlayReportsNothing) {
  for (const PlayerRun* run : {&player_, &endPlayer_}) {
    EXPECT_EQ(run->output.find("warning"), std::string::npos) << run->output;
    EXPECT_EQ(run->output.find("error"), std::string::npos) << run->output;
  }
}

// Each part paints what its scriplet promises at a time well inside it.
TEST_F(Showcase, EachPartShowsItsScene) {
  // The horizon's amber of the shared dusk, at 0.72 of the height, under the opening's sky
  // (dawn.scr) and again behind the build-up's orb (orb.scr, after the cross-fade has cleared
  // the opening away). The middle of the row: the vignette starts further out.
  const int horizon = static_cast<int>(0.72 * kHeight);
  const Rgb amber = dusk((horizon + 0.5) / kHeight);
  expectNear(rowMedian(frameAt(3.0), horizon, 50, 110), amber, 20, "the opening's horizon at 3 s");
  expectNear(rowMedian(frameAt(22.0), horizon, 50, 110), amber, 20, "the build-up's horizon at 22 s");

  // The extruded title's front (normal (0, 0, -1)) turned about y by 0.25 sin(0.4 t), lit by
  // logo.scr's key light, diffuse (1, 0.7, 0.35) on the material's (1, 0.8, 0.5) from direction
  // (0.5, -0.4, 1), over the global ambient (0.12, 0.06, 0.14); the teal light from behind does
  // not reach it. 12.4 s is 0.4 s after a beat, so a soft kick's glow has died to under 2%.
  {
    const double t = 12.4;
    const double angle = 0.25 * std::sin(0.4 * t);
    const double normalX = -std::sin(angle), normalZ = -std::cos(angle);
    const double facing = (normalX * -0.5 + normalZ * -1.0) / std::sqrt(0.25 + 0.16 + 1.0);
    auto byte = [](double c) { return static_cast<int>(std::min(c, 1.0) * 255); };
    const Rgb lit{byte(0.12 + facing), byte(0.06 + 0.56 * facing), byte(0.14 + 0.175 * facing)};
    const ArgbImage image = frameAt(t);
    int titlePixels = 0;
    for (int y = kHeight / 3; y < 2 * kHeight / 3; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgb p = pixelAt(image, x, y);
        if (std::abs(p.r - lit.r) <= 6 && std::abs(p.g - lit.g) <= 6 && std::abs(p.b - lit.b) <= 6) ++titlePixels;
      }
    EXPECT_GT(titlePixels, kWidth * kHeight / 100) << "no lit title at " << t << " s";
  }

  // The tunnel's middle is the amber light at its end, Glow x (1, 0.6, 0.2), Glow being the
  // "rise" curve: 0.35 at its point 0.8 of the way from 30.72 s to 46.08 s, 43.008 s.
  {
    const Rgb middle = pixelAt(frameAt(43.0), kWidth / 2, kHeight / 2);
    expectNear(middle, {89, 54, 18}, 14, "the tunnel's end at 43 s");
  }
}

// The white flash at the "drop" tag halves every 0.12 s: bright right after it, gone a second on.
TEST_F(Showcase, FlashesAtTheDropTag) {
  const double justAfter = meanLuminance(frameAt(kDropTag + 0.02), 0, 0, kWidth - 1, kHeight - 1);
  const double secondLater = meanLuminance(frameAt(kDropTag + 1.02), 0, 0, kWidth - 1, kHeight - 1);
  EXPECT_GT(justAfter, 200);
  EXPECT_GT(justAfter, secondLater + 100);
}

// Frames of the drop (after its flash) whose time lies between `from` and `to` seconds after the
// last hit of a drum that strikes every `period` seconds from `first` on.
std::vector<int> dropFramesAfterHit(double first, double period, double from, double to) {
  std::vector<int> indices;
  for (int index = static_cast<int>(std::lround((kDropTag + 1.0) * kFps)); index < std::lround((kFirstCaptureEnd - 0.5) * kFps);
       ++index) {
    const double since = std::fmod(static_cast<double>(index) / kFps - first + 1e-6, period);
    if (since > from && since < to) indices.push_back(index);
  }
  return indices;
}

// A frame on the very moment of a hit may come before or after it (hits are placed to within
// 1.5 ms), so only frames clearly after a hit count as hit, and only soon after it, while the
// pulses are near their peak.
constexpr double kJustHitFrom = 0.01, kJustHitTo = 0.03;

// On every kick of the drop the middle of the picture pulses: fade.scr washes it with the amber
// glow (0.35 x the hit, which halves every 0.06 s: about 40 of luminance there right after a
// kick), the orb brightens and swells and the burst of sparks leaves it (hits halving every
// 0.1 s). 0.3 s later all of them have died to a few percent.
TEST_F(Showcase, DropPulsesOnTheKick) {
  auto middle = [](int index) {
    return meanLuminance(frameIn(frames_, index), kWidth / 2 - 20, kHeight / 2 - 20, kWidth / 2 + 20, kHeight / 2 + 20);
  };
  const std::vector<int> justHit = dropFramesAfterHit(kDropTag, kBeat, kJustHitFrom, kJustHitTo);
  ASSERT_FALSE(justHit.empty());
  for (int index : justHit) {
    const int later = index + 3;  // 0.3 s on, still before the next kick
    EXPECT_GT(middle(index), middle(later) + 20) << "frame " << index << " against " << later;
  }
}

// The drop's name in the lettering (caption.scr with onSnare) lights on the snare, beats 2 and 4,
// and dies away between: summed over the drop, its box near the top is much brighter right
// after a snare than half a beat later. The box: the caption's camera sees 11.55 units of height,
// so size 0.5 makes glyphs a line of 1 unit, 10 pixels here, around row 60 - 0.4 x 120 = 12; five
// glyphs 1.2 x 0.9 x 0.5 apart span about 2.8 units, 29 pixels, around the middle.
TEST_F(Showcase, NameLightsOnTheSnare) {
  auto band = [](int index) { return meanLuminance(frameIn(frames_, index), 64, 7, 96, 17); };
  const std::vector<int> justHit = dropFramesAfterHit(kDropTag + kBeat, 2 * kBeat, kJustHitFrom, kJustHitTo);
  const std::vector<int> halfBeatOn = dropFramesAfterHit(kDropTag + kBeat, 2 * kBeat, 0.25, 0.47);
  ASSERT_FALSE(justHit.empty());
  ASSERT_FALSE(halfBeatOn.empty());
  double lit = 0, unlit = 0;
  for (int index : justHit) lit += band(index) / justHit.size();
  for (int index : halfBeatOn) unlit += band(index) / halfBeatOn.size();
  EXPECT_GT(lit, unlit + 15);
}

// The music scene starts the module with the demo: the capture's sound is not silent in the
// build-up or in the drop.
TEST_F(Showcase, MusicPlaysAlongTheCapture) {
  const std::vector<uint8_t> wav = readFile(frames_ / "audio.wav");
  // 16-bit stereo at 44,100 Hz; the samples follow the "data" chunk's eight-byte header.
  const std::string text(wav.begin(), wav.end());
  const size_t data = text.find("data", 12);
  ASSERT_NE(data, std::string::npos);
  const size_t bytesPerSecond = 44100 * 4;
  for (double second : {20.0, 50.0}) {
    const size_t from = data + 8 + static_cast<size_t>(second * bytesPerSecond);
    ASSERT_LT(from + bytesPerSecond, wav.size());
    double energy = 0;
    for (size_t i = from; i < from + bytesPerSecond; i += 2) {
      const int16_t sample = static_cast<int16_t>(wav[i] | wav[i + 1] << 8);
      energy += static_cast<double>(sample) * sample;
    }
    EXPECT_GT(std::sqrt(energy / (bytesPerSecond / 2)), 500) << "the music is silent at " << second << " s";
  }
}

// The fade scene calls endDemo() on the first frame at or after the "end" tag, which ends the
// capture with that frame, black.
TEST_F(Showcase, EndsItselfAtTheEndTagOnABlackFrame) {
  EXPECT_EQ(endPlayer_.exitCode, 0) << endPlayer_.output;
  const int lastFrame = static_cast<int>(std::ceil((kEndTag - kEndCaptureFrom) * kEndCaptureFps - 1e-9));
  int written = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(endFrames_))
    if (entry.path().extension() == ".png") ++written;
  ASSERT_EQ(written, lastFrame + 1) << endPlayer_.output;
  const ArgbImage last = frameIn(endFrames_, lastFrame);
  int brightest = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Rgb p = pixelAt(last, x, y);
      brightest = std::max({brightest, p.r, p.g, p.b});
    }
  EXPECT_LE(brightest, 1) << "the last frame should be black";
}

}  // namespace
