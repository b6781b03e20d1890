// The setup dialog's handler, driven by the messages a user's clicks produce.
#include "app/setup_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/process_state.h"
#include "app/splash_picture.h"

namespace {

// SetUp sets the mode to -1 × -1 so a test can tell whether Start Demo wrote a mode, then sends
// WM_INITDIALOG so `window` holds the mode list, the caption and the default choices before any
// test runs.
class SetupDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QUILL_NO_MESSAGE_BOXES", "1", 1);
    videoSettings = VideoSettings{};
    videoSettings.width = -1;
    videoSettings.height = -1;
    dialogProc(window, WM_INITDIALOG, 0, 0);
  }
  // Sends a click on control `id` as WM_COMMAND with the id in wParam and lParam 0, and returns
  // the handler's result.
  intptr_t command(int id) { return dialogProc(window, WM_COMMAND, static_cast<uintptr_t>(id), 0); }

  SetupDialogWindow window;
};

TEST_F(SetupDialog, OpensWithTheModeTableAndDefaults) {
  EXPECT_EQ(window.caption, "Setup");
  // Twelve modes, from "320x200" first to "1920x1080" last; the initial selection points at
  // "800x600".
  ASSERT_EQ(window.modeList.size(), 12u);
  EXPECT_EQ(window.modeList.front(), "320x200");
  EXPECT_EQ(window.modeList.back(), "1920x1080");
  EXPECT_EQ(window.modeList[window.modeSelection], "800x600");
  EXPECT_EQ(window.checkedDepthButton, IDC_DEPTH_32);
}

TEST_F(SetupDialog, StartDemoAtOnceGivesTheDefaults) {
  // The handler returns 1 for a command it handled and 0 for one it ignored.
  EXPECT_EQ(command(IDC_START_DEMO), 1);
  EXPECT_TRUE(window.ended);
  EXPECT_EQ(videoSettings.width, 800);
  EXPECT_EQ(videoSettings.height, 600);
  EXPECT_EQ(videoSettings.colorDepth, 32);
  EXPECT_TRUE(videoSettings.fullscreen);
  EXPECT_TRUE(videoSettings.vsync);
  EXPECT_TRUE(videoSettings.reduceLodOption);
  EXPECT_TRUE(videoSettings.pixelShaderOption);
}

TEST_F(SetupDialog, EachControlChangesItsOwnSetting) {
  command(IDC_WINDOWED);
  EXPECT_FALSE(videoSettings.fullscreen);
  command(IDC_WINDOWED);
  EXPECT_TRUE(videoSettings.fullscreen);  // the flag flips on every click

  command(IDC_VSYNC);
  EXPECT_FALSE(videoSettings.vsync);
  command(IDC_VSYNC);
  EXPECT_TRUE(videoSettings.vsync);

  command(IDC_REDUCE_LOD);
  EXPECT_FALSE(videoSettings.reduceLodOption);
  command(IDC_PIXEL_SHADER);
  EXPECT_FALSE(videoSettings.pixelShaderOption);

  command(IDC_DEPTH_16);
  EXPECT_EQ(videoSettings.colorDepth, 16);
  command(IDC_DEPTH_32);
  EXPECT_EQ(videoSettings.colorDepth, 32);

  // Index 11 is the last entry of the twelve-mode table, "1920x1080".
  window.modeSelection = 11;
  command(IDC_START_DEMO);
  EXPECT_EQ(videoSettings.width, 1920);
  EXPECT_EQ(videoSettings.height, 1080);
}

TEST_F(SetupDialog, OtherCommandsAndMessagesDoNothing) {
  const VideoSettings before = videoSettings;
  // Each of these ids must return 0 and leave every setting as it was.
  for (int id : {IDOK, IDCANCEL, 1004, 1005, 1007, IDC_SPLASH_FRAME, IDC_MODE_LIST}) {
    EXPECT_EQ(command(id), 0) << id;
  }
  // Only the low word of wParam is the control id: this is a notification from "Windowed".
  dialogProc(window, WM_COMMAND, (1u << 16) | IDC_WINDOWED, 0);
  EXPECT_FALSE(videoSettings.fullscreen);
  // A second click sets fullscreen back, so the comparison with `before` below still holds.
  dialogProc(window, WM_COMMAND, IDC_WINDOWED, 0);

  EXPECT_EQ(dialogProc(window, 0x0200 /* WM_MOUSEMOVE */, 0, 0), 0);
  EXPECT_FALSE(window.ended);
  EXPECT_EQ(videoSettings.fullscreen, before.fullscreen);
  EXPECT_EQ(videoSettings.width, before.width);
}

TEST_F(SetupDialog, LeavingTheDialogEndsTheProcess) {
  // EXPECT_EXIT runs each statement in a child process, so the first exit does not stop the second
  // check from running.
  EXPECT_EXIT(command(IDC_EXIT), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(dialogProc(window, WM_CLOSE, 0, 0), ::testing::ExitedWithCode(0), "");
}

TEST_F(SetupDialog, FailuresAreFatal) {
  // -1 is below the table, 12 is one past its last index, and 1000 is far beyond it; each exits
  // with code 1 and the translation message.
  for (int index : {-1, 12, 1000}) {
    window.modeSelection = index;
    EXPECT_EXIT(command(IDC_START_DEMO), ::testing::ExitedWithCode(1),
                "Exiting Demo \\(Failure\\): Unable to translate video mode selection\\.");
  }
  // Painting with no splash picture is fatal; painting with a 1 × 1 picture returns 0.
  splashPicture.reset();
  EXPECT_EXIT(dialogProc(window, WM_PAINT, 0, 0), ::testing::ExitedWithCode(1),
              "Exiting Demo \\(Failure\\): Error loading demo.dat \\(no splash\\)");
  splashPicture = SplashPicture{1, 1, {0xFF000000u}};
  EXPECT_EQ(dialogProc(window, WM_PAINT, 0, 0), 0);
}

}  // namespace
