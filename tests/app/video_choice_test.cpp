// The video settings the player takes when the dialog is not shown on screen, for each
// combination of options that presets the dialog.
#include "app/video_choice.h"

#include <gtest/gtest.h>

#include "core/process_state.h"

namespace {

// Table-driven: each case's options and desktop flag go through chooseVideoSettings, and the
// resulting size, fullscreen and vsync are compared with the case's answer.
TEST(VideoChoice, OptionsPresetTheDialogsAnswer) {
  struct Case {
    const char* name;
    bool desktop;
    bool noDialog, windowed, fullscreen, capture;
    int32_t modeWidth, modeHeight;  // 0: no --mode
    int32_t width, height;
    bool isFullscreen, vsync;
  };
  // Without --mode the size stays 800 × 600; "windowed" turns fullscreen off, and an unlisted mode
  // such as 64 × 48 is taken as given. A capture turns vsync off and, on a desktop, is windowed
  // unless --fullscreen is given.
  const Case cases[] = {
      {"headless defaults", false, false, false, false, false, 0, 0, 800, 600, true, true},
      {"no-dialog on a desktop", true, true, false, false, false, 0, 0, 800, 600, true, true},
      {"windowed", false, true, true, false, false, 0, 0, 800, 600, false, true},
      {"listed mode", false, true, false, false, false, 1280, 720, 1280, 720, true, true},
      {"unlisted mode", false, true, false, false, false, 64, 48, 64, 48, true, true},
      {"capture on a desktop", true, false, false, false, true, 0, 0, 800, 600, false, false},
      {"capture full screen", true, false, false, true, true, 0, 0, 800, 600, true, false},
  };
  for (const Case& c : cases) {
    PlayerOptions options;
    options.noDialog = c.noDialog;
    options.windowed = c.windowed;
    options.fullscreen = c.fullscreen;
    // Only the presence of a capture request matters here, so a default one is enough.
    if (c.capture) options.capture = CaptureRequest{};
    // A width of 0 leaves the options' mode fields unset.
    if (c.modeWidth) {
      options.modeWidth = c.modeWidth;
      options.modeHeight = c.modeHeight;
    }
    // The settings are reset for every case, so nothing left over from an earlier case decides the
    // answer.
    videoSettings = VideoSettings{};
    chooseVideoSettings(options, c.desktop);
    EXPECT_EQ(videoSettings.width, c.width) << c.name;
    EXPECT_EQ(videoSettings.height, c.height) << c.name;
    EXPECT_EQ(videoSettings.fullscreen, c.isFullscreen) << c.name;
    EXPECT_EQ(videoSettings.vsync, c.vsync) << c.name;
    // Every combination keeps a colour depth of 32.
    EXPECT_EQ(videoSettings.colorDepth, 32) << c.name;
  }
}

}  // namespace
