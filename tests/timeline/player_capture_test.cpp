// A whole demo played by the `quill` executable in a capture run: several layers, script
// scenes, a camera, a curve and a path scene, an include and time tags.  Every script logs its
// begin() and end(), and a logger scene logs the demo time and the curve and path values every
// frame, so the output shows which scenes were active at which times.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "tests/app/fixture_images.h"
#include "tests/app/player_process.h"

namespace {

namespace fs = std::filesystem;

std::string lifecycleScript(const std::string& name) {
  return "void begin() { logPrint(\"begin " + name + "\\n\"); }\n"
         "void render(float t) {}\n"
         "void end() { logPrint(\"end " + name + "\\n\"); }\n";
}

// Groups the log by frame: every "time T" line opens the frame at demo time T.
std::map<std::string, std::vector<std::string>> eventsByFrame(const std::string& output) {
  std::map<std::string, std::vector<std::string>> frames;
  std::istringstream lines(output);
  std::string line;
  std::string current = "before";
  while (std::getline(lines, line)) {
    if (line.rfind("time ", 0) == 0) {
      current = line.substr(5);
    } else if (line.rfind("begin ", 0) == 0 || line.rfind("end ", 0) == 0 ||
               line.rfind("curve ", 0) == 0 || line.rfind("path ", 0) == 0) {
      frames[current].push_back(line);
    }
  }
  return frames;
}

TEST(DemoPlayback, ScenesRunAtTheirTimesInACaptureRun) {
  const fs::path folder = freshFolder("timeline_playback");
  writeFile(folder / "splash.jpg", encodeSolidJpg(8, 6, 90, 120, 200));
  writeFile(folder / "logger.scr",
            "void preRender(float t) {\n"
            "  logPrint1f(\"time\", t); logPrint(\"\\n\");\n"
            "  logPrint1f(\"curve\", getCurveData(\"fade\")); logPrint(\"\\n\");\n"
            "  logPrint1v(\"path\", getPathData(\"route\")); logPrint(\"\\n\");\n"
            "}\n"
            "void render(float t) {}\n");
  for (const char* name : {"intro", "late", "inner"}) {
    writeFile(folder / (std::string(name) + ".scr"), lifecycleScript(name));
  }
  writeFile(folder / "part.demo",
            "6\n{LAYER\n{SCENE\ninner inner.scr 0 10 0 0 0\n}SCENE\n}LAYER\n"
            "{TIMETAGS\n}TIMETAGS\nno pool\n{LIGHTS\n}LIGHTS\n");
  writeFile(folder / "main.demo",
            "6\n"
            "{LAYER\n"
            "{SCENE\nlogger logger.scr 0 -1 0 0 0\n}SCENE\n"
            "{SCENE\nintro intro.scr 0 1 0 0 0\n}SCENE\n"
            "{SCENE\ncam none 0 4 0 1 0\n"
            "2\n0 0 1 0 2 -10 0 0 0 0 1 0 0.1 100\n0 4 1 5 2 -10 0 0 0 0 1 0 0.1 100\n}SCENE\n"
            "{SCENE\nfade none 0 4 0 0 1\n1 2\n0 0 1\n1 10 1\n}SCENE\n"
            "{SCENE\nroute none 0 4 0 0 2\n"
            "2\n0 0 1 0 0 0 0 0 0 0 1 0 0.1 100\n0 4 1 8 0 0 0 0 0 0 1 0 0.1 100\n}SCENE\n"
            "}LAYER\n"
            "{LAYER\n"
            "{SCENE\nlate late.scr 0.5 0.6 2 0 0\nscript_tag_start drop\nscript_tag_end fin\n}SCENE\n"
            "{SCENE\npart INCLUDE:part.demo 1 3 0 0 0\n}SCENE\n"
            "}LAYER\n"
            "{TIMETAGS\ndrop 2\nfin 3\n}TIMETAGS\n"
            "no pool\n"
            "{LIGHTS\n}LIGHTS\n");

  // The player keeps what lives until exit and lets the process end take it, as it should, so
  // a sanitizer build's leak check has nothing to say about the child.
  const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
  std::string childOptions = sanitizerOptions ? std::string(sanitizerOptions) + ":" : "";
  setenv("ASAN_OPTIONS", (childOptions + "detect_leaks=0").c_str(), 1);
  const PlayerRun run = runPlayerProcess(
      folder, {"--capture", "out", "--fps", "4", "--frames", "16", "--mode", "32x24", "main.demo"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto frames = eventsByFrame(run.output);

  using Events = std::vector<std::string>;
  auto eventsAt = [&frames](const char* time) {
    Events lifecycle;
    for (const std::string& e : frames[time]) {
      if (e.rfind("begin ", 0) == 0 || e.rfind("end ", 0) == 0) lifecycle.push_back(e);
    }
    return lifecycle;
  };
  EXPECT_EQ(eventsAt("0.000000"), Events{"begin intro"});
  EXPECT_EQ(eventsAt("1.000000"), Events{"begin inner"});
  EXPECT_EQ(eventsAt("1.250000"), Events{"end intro"});
  EXPECT_EQ(eventsAt("2.000000"), Events{"begin late"});
  EXPECT_EQ(eventsAt("3.000000"), Events{});
  EXPECT_EQ(eventsAt("3.250000"), (Events{"end late", "end inner"}));
  for (const char* quiet : {"0.250000", "0.500000", "1.500000", "2.750000", "3.750000"}) {
    EXPECT_EQ(eventsAt(quiet), Events{}) << quiet;
  }

  const Events& atTwo = frames["2.000000"];
  EXPECT_NE(std::find(atTwo.begin(), atTwo.end(), "curve 5.000000"), atTwo.end()) << run.output;
  EXPECT_NE(std::find(atTwo.begin(), atTwo.end(), "path 4.000000 0.000000 0.000000"), atTwo.end())
      << run.output;
  EXPECT_TRUE(fs::exists(folder / "out"));
}

}  // namespace
