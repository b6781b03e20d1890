// The `quill` executable run as a child process: the start-up failure paths with their texts
// and exit codes, the command-line rules as the process applies them, and headless capture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/app/fixture_images.h"
#include "tools/pack/pack_writer.h"
#include "tests/app/player_process.h"

namespace {

namespace fs = std::filesystem;

// The smallest description: one empty layer, no time tags, no light schemes.
const char* const kEmptyDescription =
    "6\n{LAYER\n}LAYER\n{TIMETAGS\n}TIMETAGS\n\n{LIGHTS\n}LIGHTS\n";

// Every test uses one small, valid JPEG as its splash, since the player refuses to start without a
// readable one.
void writeSplash(const fs::path& folder) {
  writeFile(folder / "splash.jpg", encodeSolidJpg(8, 6, 90, 120, 200));
}

// A demo folder with a splash and an empty description.
fs::path demoFolder(const std::string& name) {
  const fs::path folder = freshFolder(name);
  writeSplash(folder);
  writeFile(folder / "main.demo", kEmptyDescription);
  return folder;
}

// One script scene "ender" from 0 to 100 s running `script`.
std::string oneSceneDescription() {
  return "6\n{LAYER\n{SCENE\nender ender.scr 0 100 0 0 0\n}SCENE\n}LAYER\n"
         "{TIMETAGS\n}TIMETAGS\n\n{LIGHTS\n}LIGHTS\n";
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(PlayerProcess, StartupFailuresNameTheirCause) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    bool splash;                 // splash.jpg present
    const char* splashBytes;     // replaces the picture when not null
    bool description;            // main.demo present
    const char* expected;        // caption and text as reported
    int exitCode;
  };
  // Each failure exits with 1, and the texts tell apart the step that failed: reading the pack,
  // finding the splash, decoding the splash, or loading the description.
  const Case cases[] = {
      {"no_pack", {"--no-dialog"}, true, nullptr, true, "Exiting Demo (Failure): Error reading demo.dat", 1},
      {"named_pack_missing", {"--no-dialog", "other.dat"}, true, nullptr, true,
       "Exiting Demo (Failure): Error reading demo.dat", 1},
      {"not_a_pack", {"--no-dialog", "main.demo.dat"}, true, nullptr, true,
       "Exiting Demo (Failure): Error reading demo.dat", 1},
      {"no_splash", {"--no-dialog", "main.demo"}, false, nullptr, true,
       "Exiting Demo (Failure): Error loading demo.dat (splash)", 1},
      {"bad_splash", {"--no-dialog", "main.demo"}, true, "not a picture", true,
       "Exiting Demo (Failure): Error loading demo.dat (iPicture splash)", 1},
      {"no_description", {"--no-dialog", "missing.demo"}, true, nullptr, false, "Error: Error loading demo", 1},
  };
  for (const Case& c : cases) {
    const fs::path folder = freshFolder(c.name);
    if (c.splash) {
      // A splash that exists but is not a picture is told apart from a missing one by the
      // "iPicture" text.
      if (c.splashBytes) writeFile(folder / "splash.jpg", std::string(c.splashBytes));
      else writeSplash(folder);
    }
    if (c.description) writeFile(folder / "main.demo", kEmptyDescription);
    // A plain-text main.demo.dat is written in every case; not_a_pack names it and must fail as an
    // unreadable pack would.
    writeFile(folder / "main.demo.dat", "not a pack");
    const PlayerRun run = runPlayerProcess(folder, c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.output;
    EXPECT_TRUE(contains(run.output, c.expected)) << c.name << "\n" << run.output;
  }
}

// Packs the files of `content` into `packPath`.
void makePack(const fs::path& content, const fs::path& packPath) {
  std::vector<std::string> skippedEmpty;
  std::string error;
  // ASSERT in a void helper returns only from this helper. If writing the pack fails, the calling
  // case goes on and then fails on its own checks.
  ASSERT_TRUE(writePack(collectFolder(content.string(), "", skippedEmpty), packPath.string(),
                        PackWriteOptions{}, error))
      << error;
}

TEST(PlayerProcess, PacksAreOpenedByNameOrAsDemoDat) {
  struct Case {
    const char* name;
    const char* packName;
    std::vector<std::string> arguments;
    bool splash;
    bool description;
    const char* expected;
    int exitCode;
  };
  // Capturing a single 32×24 frame keeps each successful run short. A named pack is added after
  // these options.
  const std::vector<std::string> capture = {"--capture", "out", "--frames", "1", "--mode", "32x24"};
  auto with = [&capture](std::vector<std::string> more) {
    more.insert(more.begin(), capture.begin(), capture.end());
    return more;
  };
  const Case cases[] = {
      {"default_pack", "demo.dat", with({}), true, true, "capture: 1 frames written", 0},
      {"named_pack", "packs/show.dat", with({"packs/show.dat"}), true, true, "capture: 1 frames written", 0},
      {"pack_without_splash", "demo.dat", with({}), false, true,
       "Exiting Demo (Failure): Error loading demo.dat (splash)", 1},
      {"pack_without_description", "demo.dat", with({}), true, false, "Error: Error loading demo", 1},
  };
  for (const Case& c : cases) {
    const fs::path folder = freshFolder(c.name);
    const fs::path content = folder / "content";
    fs::create_directories(content);
    if (c.splash) writeSplash(content);
    if (c.description) writeFile(content / "main.demo", kEmptyDescription);
    writeFile(content / "readme.txt", "a pack needs one file at least");
    // Creates packs/ for the named case. For demo.dat the parent is the run folder itself, which
    // already exists.
    fs::create_directories((folder / c.packName).parent_path());
    makePack(content, folder / c.packName);
    fs::remove_all(content);  // the pack alone must serve

    const PlayerRun run = runPlayerProcess(folder, c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.output;
    EXPECT_TRUE(contains(run.output, c.expected)) << c.name << "\n" << run.output;
  }
}

TEST(PlayerProcess, FolderPathsChangeIntoTheDemoFolder) {
  // The splash is read before the directory changes, the description after it.
  struct Case {
    const char* name;
    const char* argument;
    int exitCode;
  };
  const Case cases[] = {
      {"slash", "show/inner.demo", 0},
      {"backslash", "show\\inner.demo", 0},
      {"bare_name", "top.demo", 0},
      {"leading_separator", "\\top.demo", 1},  // not split: "/top.demo" is looked up as it stands
  };
  for (const Case& c : cases) {
    const fs::path folder = freshFolder(std::string("paths_") + c.name);
    // Only the top folder has a splash, so the show/ cases can pass only if the splash is read
    // there before the player moves into show/.
    writeSplash(folder);
    writeFile(folder / "top.demo", kEmptyDescription);
    writeFile(folder / "show" / "inner.demo", kEmptyDescription);
    const PlayerRun run =
        runPlayerProcess(folder, {"--capture", "frames", "--frames", "1", "--mode", "32x24", c.argument});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.output;
    // A failing case must fail on the description, not on the splash.
    if (c.exitCode == 1) {
      EXPECT_TRUE(contains(run.output, "Error: Error loading demo")) << run.output;
    }
  }
}

TEST(PlayerProcess, CaptureWritesTheRequestedFramesIdenticallyOnEveryRun) {
  const fs::path folder = demoFolder("capture");
  std::vector<std::vector<uint8_t>> firstRun;
  // The same demo is captured twice, and the second run's PNG bytes must equal the first's byte
  // for byte.
  for (int run = 0; run < 2; ++run) {
    // Clearing out/ first keeps frames left by the earlier run from passing the checks.
    fs::remove_all(folder / "out");
    const PlayerRun result = runPlayerProcess(
        folder, {"--capture", "out/frames", "--fps", "24", "--frames", "3", "--mode", "64x48", "main.demo"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(contains(result.output, "capture: 3 frames written to " + (folder / "out" / "frames").string()))
        << result.output;
    for (int i = 0; i < 3; ++i) {
      // The name is "frame_0000" followed by the index, which gives five digits only for indexes
      // below 10; that is enough for three frames.
      const fs::path frame = folder / "out" / "frames" / ("frame_0000" + std::to_string(i) + ".png");
      const DecodedPng png = readPng(frame.string());
      EXPECT_EQ(png.width, 64) << frame;
      EXPECT_EQ(png.height, 48) << frame;
      if (run == 0) firstRun.push_back(readFile(frame));
      else EXPECT_EQ(readFile(frame), firstRun[i]) << frame;
    }
    EXPECT_FALSE(fs::exists(folder / "out" / "frames" / "frame_00003.png"));
    EXPECT_TRUE(fs::exists(folder / "out" / "frames" / "audio.wav"));  // the music, mixed in step
  }
}

TEST(PlayerProcess, DryRunRendersTheFramesAndWritesNothing) {
  const fs::path folder = demoFolder("dry_run");
  const PlayerRun run = runPlayerProcess(folder, {"--dry-run", "--frames", "4", "--mode", "32x24", "main.demo"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "capture: 4 frames written to nowhere (dry run)")) << run.output;
  size_t files = 0;
  // Counts regular files at any depth. Any frame, audio file or other output would push the count
  // above the two files the test wrote.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2u) << "only splash.jpg and main.demo";
}

TEST(PlayerProcess, VideoHoldsTheFramesAndTheSoundAndLeavesNoParts) {
  // The shell must find both tools. Without them the test is skipped, not failed.
  if (std::system("ffmpeg -version >/dev/null 2>&1") != 0 || std::system("ffprobe -version >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "ffmpeg is not installed (scripts/play-showcase.sh installs it): --video cannot be tried";
  }
  const fs::path folder = demoFolder("video");
  const PlayerRun run = runPlayerProcess(
      folder, {"--video", "out/show.mp4", "--fps", "24", "--frames", "6", "--mode", "64x48", "main.demo"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const fs::path video = folder / "out" / "show.mp4";
  EXPECT_TRUE(contains(run.output, "capture: 6 frames written to " + video.string())) << run.output;
  EXPECT_FALSE(fs::exists(folder / "out" / "show.mp4.parts"));
  EXPECT_FALSE(fs::exists(folder / "out" / "frame_00000.png"));

  // ffprobe prints one line per stream with its codec type and size, plus, because of
  // -count_frames, the number of frames actually decoded. A six-frame 64×48 video therefore gives
  // "video,64,48,6".
  std::FILE* probe = popen(("ffprobe -v error -count_frames -show_entries stream=codec_type,width,height,"
                            "nb_read_frames -of csv=p=0 '" + video.string() + "'").c_str(), "r");
  ASSERT_NE(probe, nullptr);
  std::string streams;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, probe)) streams += buffer;
  pclose(probe);
  EXPECT_TRUE(contains(streams, "video,64,48,6")) << streams;
  EXPECT_TRUE(contains(streams, "audio")) << streams;
}

TEST(PlayerProcess, SecondsAndFromChooseTheWrittenFrames) {
  const fs::path folder = demoFolder("capture_from");
  const PlayerRun run = runPlayerProcess(
      folder, {"--capture", "out", "--fps", "10", "--from", "0.5", "--seconds", "0.3", "--mode", "32x24", "main.demo"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::exists(folder / "out" / "frame_00002.png"));
  EXPECT_FALSE(fs::exists(folder / "out" / "frame_00003.png"));
  // The last written frame is frame 7 of the frame loop: 0.7 s at 10 frames per second.
  EXPECT_TRUE(contains(run.output, "capture: frame 2, demo time 0.700 s")) << run.output;
}

TEST(PlayerProcess, ContentFailures) {
  struct Case {
    const char* name;
    std::string description;
    const char* script;
    const char* expected;
    int exitCode;
  };
  // A misspelt section in the description fails while loading with exit code 1. A scene script
  // that does not compile aborts with 255.
  const Case cases[] = {
      {"broken_description", "6\n{LAYR\n", "", "Error: Error loading demo", 1},
      {"script_does_not_compile", oneSceneDescription(), "void render(float t) { nonsense; }",
       "Quill: Error compiling scene (ender) - Abort", 255},
  };
  for (const Case& c : cases) {
    const fs::path folder = freshFolder(c.name);
    writeSplash(folder);
    writeFile(folder / "main.demo", c.description);
    writeFile(folder / "ender.scr", std::string(c.script));
    // Loader pictures in use while start-up unwinds.
    writeFile(folder / "loader.jpg", encodeSolidPng(4, 4, 0, 0, 0));
    writeFile(folder / "loader_bar.jpg", encodeSolidPng(4, 4, 255, 255, 255));
    const PlayerRun run = runPlayerProcess(folder, {"--capture", "out", "--frames", "1", "--mode", "32x24", "main.demo"});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.output;
    EXPECT_TRUE(contains(run.output, c.expected)) << c.name << "\n" << run.output;
  }
}

TEST(PlayerProcess, EndDemoStopsAfterTheFrameThatAskedIsPresented) {
  const fs::path folder = freshFolder("end_demo");
  writeSplash(folder);
  writeFile(folder / "main.demo", oneSceneDescription());
  writeFile(folder / "ender.scr", std::string("void render(float t) { if (t >= 0.2f) endDemo(); }\n"));
  const PlayerRun run =
      runPlayerProcess(folder, {"--capture", "out", "--fps", "10", "--frames", "50", "--mode", "32x24", "main.demo"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // Frames at 0, 0.1 and 0.2 s: the third asked to end and was still written.
  EXPECT_TRUE(fs::exists(folder / "out" / "frame_00002.png")) << run.output;
  EXPECT_FALSE(fs::exists(folder / "out" / "frame_00003.png")) << run.output;
  EXPECT_TRUE(contains(run.output, "capture: 3 frames written")) << run.output;

  // Without capture the same demo plays on the real clock (offscreen here, full screen as the
  // dialog's default) until its script ends it.
  const PlayerRun realTime = runPlayerProcess(folder, {"--no-dialog", "--mode", "32x24", "main.demo"});
  // Only the exit code is checked: without capture no frames are written, and the run ends only if
  // the script's endDemo works on the real clock.
  EXPECT_EQ(realTime.exitCode, 0) << realTime.output;
}

TEST(PlayerProcess, HelpAndBadOptions) {
  const fs::path folder = freshFolder("options");
  // --help succeeds even in an empty folder with no demo in it.
  PlayerRun run = runPlayerProcess(folder, {"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(contains(run.output, "usage: quill")) << run.output;

  run = runPlayerProcess(folder, {"--mode", "wide"});
  // A malformed --mode exits with 2, apart from the 1 used for demo failures, and the message
  // names the option.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(contains(run.output, "--mode wants")) << run.output;
}

}  // namespace
