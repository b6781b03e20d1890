// The virtual clock's frame times, the first written frame of --from, and the PNGs the
// capture writer makes.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/capture_settings.h"
#include "app/capture_writer.h"
#include "tests/app/fixture_images.h"

namespace {

// Each case gives the rate as a fraction and expects the frame's start rounded to the nearest
// millisecond: at 30/1, frame 2 is 66.67 ms and expects 67; at 60000/1001, frame 60 is 60 × 1001 /
// 60000 s, exactly 1001 ms; 24 × 3600 frames at 24/1 is one hour, 3600000 ms.
TEST(CaptureSettings, FrameTimesFollowTheRationalRate) {
  struct Case {
    uint32_t numerator, denominator;
    int64_t frame;
    uint32_t milliseconds;
  };
  const Case cases[] = {
      {30, 1, 0, 0},        {30, 1, 1, 33},       {30, 1, 2, 67},  {30, 1, 3, 100},
      {60000, 1001, 1, 17}, {60000, 1001, 60, 1001},              {24, 1, 24 * 3600, 3600000},
  };
  for (const Case& c : cases) {
    CaptureSettings settings;
    settings.fpsNumerator = c.numerator;
    settings.fpsDenominator = c.denominator;
    EXPECT_EQ(settings.frameMilliseconds(c.frame), c.milliseconds) << c.numerator << "/" << c.denominator << " frame " << c.frame;
  }
}

// The expected frame is the first whose start is not before `fromSeconds`: 0.11 s × 30 = 3.3 gives
// 4, while 0.1 s × 30 lands exactly on frame 3; at 60000/1001, 1.0 s is 59.94 frames and gives 60.
TEST(CaptureSettings, FirstWrittenFrameIsTheFirstAtOrAfterFrom) {
  struct Case {
    uint32_t numerator, denominator;
    double from;
    int64_t frame;
  };
  const Case cases[] = {
      {30, 1, 0.0, 0}, {30, 1, 0.1, 3}, {30, 1, 0.11, 4}, {30, 1, 2.0, 60}, {60000, 1001, 1.0, 60},
  };
  for (const Case& c : cases) {
    CaptureSettings settings;
    settings.fpsNumerator = c.numerator;
    settings.fpsDenominator = c.denominator;
    settings.fromSeconds = c.from;
    EXPECT_EQ(settings.firstWrittenFrame(), c.frame) << c.from;
  }
}

TEST(CaptureWriter, WritesNumberedRgbPngsIntoANewFolder) {
  const std::filesystem::path folder = std::filesystem::path("capture_writer_out") / "nested";
  // Only the outer folder is removed, so `open` has to create both levels of `folder`.
  std::filesystem::remove_all("capture_writer_out");
  CaptureWriter writer;
  ASSERT_TRUE(writer.open(folder.string()));

  // Six RGBA pixels, a 3 × 2 image; the second pixel has alpha 0, so the check below also shows
  // its colour bytes survive unchanged.
  const uint8_t rgba[6 * 4] = {0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                               0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x00, 0xFF, 0x00, 0xFF};
  ASSERT_TRUE(writer.write(7, 3, 2, rgba));
  ASSERT_TRUE(writer.finish());
  EXPECT_EQ(writer.framePath(7), (folder / "frame_00007.png").string());

  const DecodedPng png = readPng(writer.framePath(7));
  ASSERT_EQ(png.width, 3);
  ASSERT_EQ(png.height, 2);
  ASSERT_EQ(png.channels, 3);
  for (int i = 0; i < 6; ++i) {
    // Pixel i starts at byte i × 4 in the input and at i × 3 in the decoded PNG.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(png.pixels[i * 3 + c], rgba[i * 4 + c]) << i;  // alpha dropped
  }
}

TEST(CaptureWriter, AFrameThatCannotBeWrittenIsReportedByName) {
  const std::filesystem::path folder = "capture_writer_gone";
  CaptureWriter writer;
  ASSERT_TRUE(writer.open(folder.string()));
  std::filesystem::remove_all(folder);  // the disk loses the folder under the capture

  const uint8_t rgba[4] = {1, 2, 3, 255};
  // The result of this write is not checked; the failure is expected from `finish` at the latest.
  writer.write(0, 1, 1, rgba);
  EXPECT_FALSE(writer.finish());
  EXPECT_EQ(writer.failedPath(), writer.framePath(0));
  EXPECT_FALSE(writer.write(1, 1, 1, rgba)) << "later frames are refused";
}

}  // namespace
