// Mistakes met while the demo plays, with the player run as a child process: each gives its
// message at the file's own line (or the scene and field) beside the system's own texts, the
// exit code the system gives, and the same demo mended plays.  A capture of a demo that never
// calls endDemo() stops after its last scene.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/fixture_images.h"
#include "tests/app/player_process.h"

namespace {

namespace fs = std::filesystem;

std::string oneScene(const std::string& parameters = "", int count = 0) {
  return "6\n{LAYER\n{SCENE\ncube cube.scr 0 1 " + std::to_string(count) + " 0 0\n" +
         parameters + "}SCENE\n}LAYER\n{TIMETAGS\nend 0.5\n}TIMETAGS\n\n{LIGHTS\n}LIGHTS\n";
}

struct PlayCase {
  const char* name;
  std::string description;
  std::string broken;   // cube.scr with the mistake
  std::string mended;   // cube.scr without it
  const char* message;  // what the broken run prints
  int brokenExitCode;
};

TEST(DiagnosticsProcess, MistakesDuringPlayAreNamedAtTheirPlaceAndTheMendedDemoPlays) {
  const std::string ends = "void render(float t) { if (t > getTimeTag(\"end\")) endDemo(); }\n";
  const PlayCase cases[] = {
      {"typo", oneScene(), "extern float a = 1;\nextern float b = 2;\n" + ends + "flaot x;\n",
       "extern float a = 1;\nextern float b = 2;\n" + ends + "float x;\n",
       "cube.scr:4:1: error: Identifier 'flaot' is not a data type", 255},
      {"exception", oneScene(),
       "int z = 0;\nvoid render(float t) {\n  int n = 5 / z;\n  if (t > 0.5) endDemo();\n}\n",
       "int z = 1;\nvoid render(float t) {\n  int n = 5 / z;\n  if (t > 0.5) endDemo();\n}\n",
       "cube.scr:3:3: error: script exception in render() of scene 'cube': Divide by zero", 0},
      {"unknown_tag", oneScene(), "void render(float t) { if (t > getTimeTag(\"edn\")) endDemo(); }\n",
       ends, "cube.scr:1:24: warning: getTimeTag(\"edn\"): the demo has no time tag of that name", 0},
      {"extern_value", oneScene("size big\n", 1), "extern float size = 2;\n" + ends,
       "extern float size = 2;\n" + ends,
       "cube.scr: warning: scene 'cube' gives extern float 'size' the value 'big', which is not one; "
       "it keeps '2'",
       0},
  };
  for (const PlayCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = freshFolder(std::string("diagnostics_") + c.name);
    writeFile(folder / "splash.jpg", encodeSolidJpg(8, 6, 90, 120, 200));
    writeFile(folder / "main.demo", c.description);
    const std::vector<std::string> arguments = {"--capture", "out", "--fps", "10", "--frames", "20",
                                                "--mode", "32x24", "main.demo"};
    writeFile(folder / "cube.scr", c.broken);
    const PlayerRun broken = runPlayerProcess(folder, arguments);
    EXPECT_EQ(broken.exitCode, c.brokenExitCode) << broken.output;
    EXPECT_NE(broken.output.find(c.message), std::string::npos) << broken.output;

    if (std::string(c.name) == "extern_value") continue;  // the description is the mistake
    writeFile(folder / "cube.scr", c.mended);
    const PlayerRun mended = runPlayerProcess(folder, arguments);
    EXPECT_EQ(mended.exitCode, 0) << mended.output;
    EXPECT_EQ(mended.output.find(": error:"), std::string::npos) << mended.output;
    EXPECT_EQ(mended.output.find(": warning:"), std::string::npos) << mended.output;
  }
}

TEST(DiagnosticsProcess, ACaptureWithoutEndDemoStopsAfterTheLastScene) {
  const fs::path folder = freshFolder("diagnostics_no_end");
  writeFile(folder / "splash.jpg", encodeSolidJpg(8, 6, 90, 120, 200));
  writeFile(folder / "main.demo", oneScene());
  writeFile(folder / "cube.scr", "void render(float t) {}\n");
  const PlayerRun run =
      runPlayerProcess(folder, {"--capture", "out", "--fps", "10", "--mode", "32x24", "main.demo"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("capture: no scene is left to run after 1.100 s"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("capture: 12 frames written"), std::string::npos) << run.output;
}

}  // namespace
