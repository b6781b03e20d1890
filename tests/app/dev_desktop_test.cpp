// `quill --dev` on a real (virtual) desktop: the overlay over the demo's window, hidden and
// shown by F1, and a real click on its timeline strip that seeks.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/app/fixture_images.h"
#include "tests/app/player_process.h"
#include "tests/app/virtual_display.h"

namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Where SDL centres the window without a window manager.
constexpr int kLeft = (kScreenWidth - kWidth) / 2;
constexpr int kTop = (kScreenHeight - kHeight) / 2;
// Startup under the sanitizers takes a while.
constexpr double kPatienceSeconds = 90.0;

// The pixels of the window with green or blue in them: the demo draws only red.
int overlayPixels(const Screenshot& shot) {
  int count = 0;
  for (int y = kTop; y < kTop + kHeight; ++y) {
    for (int x = kLeft; x < kLeft + kWidth; ++x) {
      const uint8_t* p = shot.pixel(x, y);
      if (p[1] > 100 || p[2] > 100) ++count;
    }
  }
  return count;
}

int centreRed(const Screenshot& shot) { return shot.pixel(kLeft + kWidth / 2, kTop + kHeight / 2)[0]; }

// The demo's own picture at the centre (only red), not the loader's or a first frame's.
bool centreIsTheDemo(const Screenshot& shot) {
  const uint8_t* p = shot.pixel(kLeft + kWidth / 2, kTop + kHeight / 2);
  return p[1] < 20 && p[2] < 20;
}

TEST(DesktopDevMode, F1HidesTheOverlayAndAClickOnTheStripSeeks) {
  VirtualDisplay display(kScreenWidth, kScreenHeight);
  if (!display.running()) GTEST_SKIP() << display.problem();
  const fs::path folder = freshFolder("desktop_dev");
  writeFile(folder / "splash.jpg", encodeSolidJpg(8, 6, 90, 120, 200));
  // 200 s of red rising from 0 to 255: the time can be read off the screen.
  writeFile(folder / "main.demo",
            "6\n{LAYER\n{SCENE\nred red.scr 0 200 0 0 0\n}SCENE\n}LAYER\n{TIMETAGS\n}TIMETAGS\n\n{LIGHTS\n}LIGHTS\n");
  writeFile(folder / "red.scr", "void render(float t) { clearColorBuffer(color(t / 200.0, 0, 0, 1)); }\n");
  BackgroundProcess player = display.start(
      playerCommand(folder, {"--dev", "--mode", "640x480", "main.demo"}) + " >player.log 2>&1");
  const Screenshot shown = display.waitForScreen(
      [](const Screenshot& s) { return overlayPixels(s) > 1000 && centreIsTheDemo(s); }, kPatienceSeconds);
  ASSERT_GT(overlayPixels(shown), 1000) << readFile(folder / "player.log").data();
  ASSERT_TRUE(centreIsTheDemo(shown)) << readFile(folder / "player.log").data();
  EXPECT_LT(centreRed(shown), 100);

  // Three quarters along the strip (the window's padding is 8 pixels each side), in its one
  // layer's row at the bottom of the window: 150 s.
  display.click(kLeft + 8 + (kWidth - 16) * 3 / 4, kTop + kHeight - 30);
  display.run("xdotool key F1");
  const Screenshot hidden = display.waitForScreen(
      [](const Screenshot& s) { return overlayPixels(s) == 0 && centreRed(s) > 180; }, kPatienceSeconds);
  EXPECT_EQ(overlayPixels(hidden), 0) << readFile(folder / "player.log").data();
  EXPECT_NEAR(centreRed(hidden), 150 * 255 / 200, 12);

  display.run("xdotool key F1");
  const Screenshot again = display.waitForScreen(
      [](const Screenshot& s) { return overlayPixels(s) > 1000; }, kPatienceSeconds);
  EXPECT_GT(overlayPixels(again), 1000);
  EXPECT_TRUE(player.running()) << "the player ended early";
}

}  // namespace
