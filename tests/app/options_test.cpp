// The port's options: what each one sets, what is refused, and that the system's argument is
// what remains.
#include "app/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A program name is put in front, as argv has one, so each test lists only the options. `words` is
// taken by value because the insert changes it.
PlayerOptions parse(std::vector<const char*> words) {
  words.insert(words.begin(), "quill");
  return parsePlayerOptions(static_cast<int>(words.size()), words.data());
}

TEST(PlayerOptions, OptionsAreRemovedBeforeTheDemoArgument) {
  // The demo argument may stand between options, and its backslashes are kept as written.
  PlayerOptions o = parse({"--no-dialog", "demos\\show\\main.demo", "--windowed"});
  EXPECT_EQ(o.error, "");
  EXPECT_TRUE(o.noDialog);
  EXPECT_TRUE(o.windowed);
  EXPECT_EQ(o.commandLine, "demos\\show\\main.demo");

  // With options only, what remains is an empty command line rather than an error.
  EXPECT_EQ(parse({"--no-dialog"}).commandLine, "");
}

TEST(PlayerOptions, ModeTakesWidthByHeight) {
  PlayerOptions o = parse({"--mode", "1280x720"});
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(*o.modeWidth, 1280);
  EXPECT_EQ(*o.modeHeight, 720);
  // The `=` form gives the same value as the separate-word form.
  EXPECT_EQ(*parse({"--mode=64x48"}).modeWidth, 64);
}

TEST(PlayerOptions, CaptureDefaultsAndRates) {
  PlayerOptions o = parse({"--capture", "out", "demo.dat"});
  ASSERT_EQ(o.error, "");
  ASSERT_TRUE(o.capture);
  EXPECT_EQ(o.capture->folder, "out");
  // Without --fps, capture runs at 30/1 frames per second, starts at 0 s and has no length limit.
  EXPECT_EQ(o.capture->fpsNumerator, 30u);
  EXPECT_EQ(o.capture->fpsDenominator, 1u);
  EXPECT_EQ(o.capture->fromSeconds, 0.0);
  EXPECT_FALSE(o.capture->seconds);
  EXPECT_FALSE(o.capture->frames);
  EXPECT_EQ(o.commandLine, "demo.dat");

  // A rational rate keeps numerator and denominator apart; for example, 60000/1001 is about 59.94
  // frames per second.
  o = parse({"--capture", "out", "--fps", "60000/1001", "--from", "2.5", "--seconds", "4"});
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.capture->fpsNumerator, 60000u);
  EXPECT_EQ(o.capture->fpsDenominator, 1001u);
  EXPECT_EQ(o.capture->fromSeconds, 2.5);
  EXPECT_EQ(*o.capture->seconds, 4.0);

  o = parse({"--capture=out", "--fps=24", "--frames=3"});
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.capture->fpsNumerator, 24u);
  EXPECT_EQ(*o.capture->frames, 3);
  EXPECT_EQ(o.capture->video, "");
  EXPECT_FALSE(o.capture->dryRun);

  // A video is made from parts in a scratch folder beside it.
  o = parse({"--video", "out/show.mp4", "--fps", "25", "--seconds", "2"});
  ASSERT_EQ(o.error, "");
  ASSERT_TRUE(o.capture);
  EXPECT_EQ(o.capture->video, "out/show.mp4");
  // The scratch folder is the video's path with ".parts" appended, so it lies in the same folder
  // as the video.
  EXPECT_EQ(o.capture->folder, "out/show.mp4.parts");
  EXPECT_EQ(o.capture->fpsNumerator, 25u);

  o = parse({"--dry-run", "--frames", "10"});
  ASSERT_EQ(o.error, "");
  ASSERT_TRUE(o.capture);
  EXPECT_TRUE(o.capture->dryRun);
  // A dry run captures with an empty folder, so frames have nowhere to be written.
  EXPECT_EQ(o.capture->folder, "");
  EXPECT_EQ(*o.capture->frames, 10);

  // A bake is a dry run that keeps its length options.
  o = parse({"--bake", "--seconds", "2", "show/main.demo"});
  ASSERT_EQ(o.error, "");
  EXPECT_TRUE(o.bake);
  ASSERT_TRUE(o.capture);
  EXPECT_TRUE(o.capture->dryRun);
  EXPECT_EQ(*o.capture->seconds, 2.0);
}

TEST(PlayerOptions, DevPlaysWindowedWithoutTheDialog) {
  // --dev implies windowed and no dialog, and it does not turn capture on.
  PlayerOptions o = parse({"--dev", "--dev-script", "cmds", "--mode", "640x480", "main.demo"});
  ASSERT_EQ(o.error, "");
  ASSERT_TRUE(o.dev);
  EXPECT_EQ(o.dev->scriptFile, "cmds");
  EXPECT_TRUE(o.windowed);
  EXPECT_TRUE(o.noDialog);
  EXPECT_FALSE(o.capture);
  EXPECT_EQ(o.commandLine, "main.demo");
  EXPECT_FALSE(parse({"main.demo"}).dev);
}

TEST(PlayerOptions, RefusesWhatItCannotUse) {
  // Every entry here must be refused. The entries cover: zero, negative, unsplit or too large
  // modes; a missing or empty value; --fps without capture; a zero, malformed or zero-denominator
  // rate; a negative --from; a zero or NaN length; --frames together with --seconds; windowed with
  // full screen; an unknown option; a value on a flag; two demo arguments; --video or --dry-run
  // together with --capture; --dev-script without --dev; and --bake with a dry run, capture or
  // --from, or with no demo.
  const std::vector<std::vector<const char*>> bad = {
      {"--mode", "800"},          {"--mode", "0x600"},        {"--mode", "800x-1"},
      {"--mode", "99999x10"},     {"--mode"},                 {"--fps", "30"},
      {"--capture", "o", "--fps", "0"},        {"--capture", "o", "--fps", "30/0"},
      {"--capture", "o", "--fps", "3x"},       {"--capture", "o", "--from", "-1"},
      {"--capture", "o", "--seconds", "0"},    {"--capture", "o", "--seconds", "nan"},
      {"--capture", "o", "--frames", "-2"},    {"--capture", "o", "--frames", "2", "--seconds", "1"},
      {"--capture", ""},          {"--windowed", "--fullscreen"}, {"--bogus"},
      {"--help=yes"},             {"a.demo", "b.demo"},
      {"--video", ""},            {"--video"},                {"--capture", "o", "--video", "v.mp4"},
      {"--dry-run", "--capture", "o"},         {"--dry-run=1"},
      {"--dev-script", "c"},      {"--dev", "--capture", "o"}, {"--dev", "--fullscreen"},
      {"--dev", "--dev-script"},  {"--dev", "--dev-script", ""},
      {"--bake", "--dry-run", "a.demo"},      {"--bake", "--capture", "o", "a.demo"},
      {"--bake", "--from", "1", "a.demo"},    {"--bake"},
  };
  for (const auto& words : bad) {
    std::string joined;
    // The words are joined only to name the failing entry in the failure message.
    for (const char* w : words) joined += std::string(w) + " ";
    EXPECT_NE(parse(words).error, "") << joined;
  }
}

}  // namespace
