// demos/examples/effects as a user runs it: the real `quill` captures two frames headlessly,
// and the graded picture is checked against the post effect's formula applied to the
// backdrop's colour (desaturate towards Rec. 601 luma, then gain, in 8-bit channels).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/image/image_decoder.h"
#include "tests/app/player_process.h"

namespace {

namespace fs = std::filesystem;

TEST(EffectsExample, PostEffectWithOnlyAPixelShaderGradesTheFrame) {
  const char* sourceDir = std::getenv("QUILL_SOURCE_DIR");
  ASSERT_NE(sourceDir, nullptr) << "QUILL_SOURCE_DIR is not set (ctest sets it)";
  const fs::path run = freshFolder("effects_example");
  const fs::path data = run / "data";
  fs::copy(fs::path(sourceDir) / "demos" / "examples" / "effects", data);
  const fs::path frames = run / "frames";
  const PlayerRun player = runPlayerProcess(
      data, {"--capture", frames.string(), "--frames", "2", "--mode", "160x120", "main.demo"});
  ASSERT_EQ(player.exitCode, 0) << player.output;
  EXPECT_EQ(player.output.find("Effect compilation error"), std::string::npos) << player.output;

  ArgbImage image;
  const std::vector<uint8_t> bytes = readFile(frames / "frame_00001.png");
  ASSERT_TRUE(decodeImage(bytes.data(), bytes.size(), image));
  ASSERT_EQ(image.width, 160);
  // The backdrop (0.8, 0.4, 0.2) as stored, desaturated by 0.5 and brightened by 1.2.
  const double c[3] = {204 / 255.0, 102 / 255.0, 51 / 255.0};
  const double luma = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
  for (int y : {1, 60, 118})
    for (int x : {1, 80, 158}) {
      const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      for (int channel = 0; channel < 3; ++channel) {
        const double graded = std::clamp((c[channel] + (luma - c[channel]) * 0.5) * 1.2, 0.0, 1.0);
        const int expected = static_cast<int>(std::lround(graded * 255));
        const int actual = static_cast<int>(p >> (16 - 8 * channel) & 255);
        EXPECT_NEAR(actual, expected, 1) << "pixel " << x << "," << y << " channel " << channel;
      }
    }
  const PlayerRun check = runPlayerProcess(data, {"--check", "main.demo"});
  EXPECT_EQ(check.exitCode, 0) << check.output;
}

}  // namespace
