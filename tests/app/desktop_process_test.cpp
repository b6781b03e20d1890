// The player on a real (virtual) desktop: Xvfb at 1280 × 1024, screenshots of the root window
// checked by pixels, and the setup dialog driven by real mouse clicks.  A test picture of four
// solid quarters shows where every corner of the back buffer lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "tests/app/fixture_images.h"
#include "tests/app/player_process.h"
#include "tests/app/virtual_display.h"

namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
// Top left, top right, bottom left, bottom right.
constexpr uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
// Startup under the sanitizers takes a while.
constexpr double kPatienceSeconds = 90.0;

// One scene that draws a 2 × 2 texture of the four quarters over the whole back buffer with
// point filtering.  fill() takes blue, green, red, alpha.
const char* const kPictureScript = R"(
texture picture;
void paint(int w, int h, vectorN &inout data) {
  data.set4(0, 0.0, 0.0, 1.0, 1.0);
  data.set4(1, 0.0, 1.0, 0.0, 1.0);
  data.set4(2, 1.0, 0.0, 0.0, 1.0);
  data.set4(3, 1.0, 1.0, 1.0, 1.0);
}
void init() {
  picture = createTexture(2, 2);
  picture.fill("picture", "paint");
}
void render(float t) {
  drawOp_enableZ(0);
  textureOp_null();
  blendOp_null();
  setSamplerState(0, 0);
  picture.renderOverlay(0, 0);
}
)";

fs::path pictureDemo(const std::string& name) {
  const fs::path folder = freshFolder(name);
  writeFile(folder / "splash.jpg", encodeQuadrantsPng(64, 48, kQuarters));
  writeFile(folder / "main.demo",
            "6\n{LAYER\n{SCENE\npicture picture.scr 0 1000 0 0 0\n}SCENE\n}LAYER\n"
            "{TIMETAGS\n}TIMETAGS\n\n{LIGHTS\n}LIGHTS\n");
  writeFile(folder / "picture.scr", kPictureScript);
  return folder;
}

struct Rect {
  int left, top, width, height;
};

// The quarter picture drawn into `area`, black everywhere else; points within `margin`
// pixels of an edge or of the middle lines are left out (filtering and rounding live there).
// Returns the points that differ, empty when the screen is as expected.
std::string differences(const Screenshot& shot, const Rect& area, int margin, int step = 16) {
  std::ostringstream out;
  int shown = 0;
  auto near = [margin](int v, int edge) { return std::abs(v - edge) <= margin; };
  for (int y = step / 2; y < shot.height; y += step) {
    for (int x = step / 2; x < shot.width; x += step) {
      const int midX = area.left + area.width / 2, midY = area.top + area.height / 2;
      if (near(x, area.left) || near(x, area.left + area.width) || near(x, midX) ||
          near(y, area.top) || near(y, area.top + area.height) || near(y, midY)) {
        continue;
      }
      const bool inside = x > area.left && x < area.left + area.width && y > area.top &&
                          y < area.top + area.height;
      const uint32_t expected = inside ? kQuarters[(y > midY ? 2 : 0) + (x > midX ? 1 : 0)] : 0;
      const uint8_t* p = shot.pixel(x, y);
      bool same = true;
      for (int c = 0; c < 3; ++c) same = same && std::abs(int(p[c]) - int((expected >> (16 - 8 * c)) & 0xFF)) <= 12;
      if (!same && shown++ < 8) {
        out << "(" << x << ", " << y << ") is " << int(p[0]) << "," << int(p[1]) << "," << int(p[2])
            << " instead of " << std::hex << expected << std::dec << "\n";
      }
    }
  }
  return out.str();
}

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// The geometry of the window titled exactly `title`, waiting for it to be mapped.
WindowGeometry waitForWindow(const VirtualDisplay& display, const std::string& title) {
  WindowGeometry geometry;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatienceSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = display.run("xdotool search --onlyvisible --name '^" + title +
                                         "$' getwindowgeometry 2>/dev/null");
    const size_t position = text.find("Position: "), size = text.find("Geometry: ");
    if (position != std::string::npos && size != std::string::npos &&
        std::sscanf(text.c_str() + position, "Position: %d,%d", &geometry.x, &geometry.y) == 2 &&
        std::sscanf(text.c_str() + size, "Geometry: %dx%d", &geometry.width, &geometry.height) == 2) {
      return geometry;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return {};
}

TEST(DesktopPlayer, PresentsTheChosenModeScaledWithItsAspectOrPixelForPixel) {
  struct Case {
    const char* name;
    const char* modeOption;
    Rect area;  // where the 800 × 600 back buffer shows on the 1280 × 1024 screen
  };
  const Case cases[] = {
      // The display has no 800 × 600 mode: scaled by 1.6 to the full width, bars above and below.
      {"full_screen", "--fullscreen", {0, 32, 1280, 960}},
      // A window of the mode's size, centred on the screen.
      {"windowed", "--windowed", {240, 212, 800, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualDisplay display(kScreenWidth, kScreenHeight);
    if (!display.running()) GTEST_SKIP() << display.problem();
    const fs::path folder = pictureDemo(std::string("desktop_") + c.name);
    BackgroundProcess player = display.start(
        playerCommand(folder, {"--no-dialog", "--mode", "800x600", c.modeOption, "main.demo"}) +
        " >player.log 2>&1");
    const Screenshot shot = display.waitForScreen(
        [&](const Screenshot& s) { return differences(s, c.area, 3).empty(); }, kPatienceSeconds);
    ASSERT_EQ(shot.width, kScreenWidth) << "no screenshot of " << display.name();
    EXPECT_EQ(differences(shot, c.area, 3, 4), "") << readFile(folder / "player.log").data();
    EXPECT_TRUE(player.running()) << "the player ended early";
  }
}

TEST(DesktopSetupDialog, ShowsTheSplashOverItsFrameAndStartsWindowedAfterRealClicks) {
  VirtualDisplay display(kScreenWidth, kScreenHeight);
  if (!display.running()) GTEST_SKIP() << display.problem();
  const fs::path folder = pictureDemo("desktop_dialog");
  BackgroundProcess player = display.start(playerCommand(folder, {"main.demo"}) + " >player.log 2>&1");

  const WindowGeometry dialog = waitForWindow(display, "Setup");
  ASSERT_GT(dialog.width, 0) << "no setup dialog appeared";
  // Dialog units to screen pixels: the layout keeps the template's proportions.
  auto screenX = [&](double units) { return dialog.x + int(units * dialog.width / 358.0 + 0.5); };
  auto screenY = [&](double units) { return dialog.y + int(units * dialog.height / 182.0 + 0.5); };

  // Control 1001 at (7, 7), 225 × 168: the splash's four quarters fill it.  Only the frame is
  // compared: the rest of the screenshot is blacked out to match the black the comparison
  // expects outside the picture.
  const Rect frame{screenX(7), screenY(7), screenX(232) - screenX(7), screenY(175) - screenY(7)};
  // The picture is stretched with filtering: its middle lines blur over a texel each side.
  auto splashDifferences = [&](const Screenshot& s) {
    Screenshot inside = s;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        if (x <= frame.left || x >= frame.left + frame.width || y <= frame.top || y >= frame.top + frame.height)
          std::fill_n(&inside.rgb[(size_t(y) * s.width + x) * 3], 3, uint8_t(0));
    return differences(inside, frame, 12, 4);
  };
  const Screenshot shot = display.waitForScreen(
      [&](const Screenshot& s) {
        return splashDifferences(s).empty();
      },
      kPatienceSeconds);
  ASSERT_EQ(shot.width, kScreenWidth) << "no screenshot of " << display.name();
  EXPECT_EQ(splashDifferences(shot), "");

  // "Windowed" and "16 Bit" on their marks at the left of their template boxes, "Start Demo"
  // in the middle of its box.
  display.click(screenX(259 + 4), screenY(78 + 15 / 2.0));
  display.click(screenX(271 + 4), screenY(42 + 8 / 2.0));
  display.click(screenX(243 + 50 / 2.0), screenY(138 + 14 / 2.0));

  const WindowGeometry demo = waitForWindow(display, "Quill");
  EXPECT_EQ(demo.width, 800) << readFile(folder / "player.log").data();
  EXPECT_EQ(demo.height, 600);
  const Rect area{demo.x, demo.y, 800, 600};
  const Screenshot playing = display.waitForScreen(
      [&](const Screenshot& s) { return differences(s, area, 3).empty(); }, kPatienceSeconds);
  EXPECT_EQ(differences(playing, area, 3, 4), "");
  EXPECT_TRUE(player.running()) << "the player ended early";
}

}  // namespace
