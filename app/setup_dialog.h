// The setup dialog's logic: the message handler `dialogProc` with the original's message
// numbers and control ids, working on a screen-less model of the dialog's controls
// (`SetupDialogWindow`).  A window toolkit shows the model and turns clicks into WM_COMMAND
// messages; tests and the dialog-less start-up send the messages directly.
//
//   SetupDialogWindow dialog;
//   dialogProc(dialog, WM_INITDIALOG, 0, 0);
//   dialogProc(dialog, WM_COMMAND, IDC_START_DEMO, 0);   // videoSettings is filled in
//
// "Exit" and closing the window end the process with code 0; a selection outside the mode
// table ends it through fatalError.  Painting the splash is the toolkit's business: the
// handler only insists that a splash picture exists.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct VideoMode {
  const char* text;
  int32_t width;
  int32_t height;
};

extern const std::array<VideoMode, 12> videoModes;

// Message numbers and control ids of the dialog (template 101).
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_INITDIALOG = 0x0110;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDD_SETUP = 101;
constexpr int IDC_SPLASH_FRAME = 1001;
constexpr int IDC_MODE_LIST = 1002;
constexpr int IDC_WINDOWED = 1003;
constexpr int IDC_REDUCE_LOD = 1006;
constexpr int IDC_EXIT = 1008;
constexpr int IDC_START_DEMO = 1009;
constexpr int IDC_DEPTH_16 = 1010;
constexpr int IDC_DEPTH_32 = 1011;
constexpr int IDC_PIXEL_SHADER = 1012;
constexpr int IDC_VSYNC = 1013;
constexpr int kDefaultModeIndex = 3;  // "800x600"

// What the dialog's controls show.  `modeSelection` is what CB_GETCURSEL answers (-1 when
// nothing is selected).
struct SetupDialogWindow {
  std::string caption;
  std::vector<std::string> modeList;
  int modeSelection = -1;
  int checkedDepthButton = 0;
  std::vector<int> checkedButtons;  // check boxes ticked by the handler
  bool ended = false;               // EndDialog was called
};

intptr_t dialogProc(SetupDialogWindow& window, uint32_t message, uintptr_t wParam, intptr_t lParam);
