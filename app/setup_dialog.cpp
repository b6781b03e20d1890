/*
 * Plays the setup dialog's message handler against a screen-free model. WM_INITDIALOG fills the
 * mode list and check marks and writes defaults straight into videoSettings: 800x600, full screen,
 * 32 bit, with LOD reduction, pixel shader and vsync on. Most commands toggle a videoSettings
 * field instead of setting it, so each click must arrive exactly once to stay in step with its
 * box. Start Demo turns the chosen list row into a width and height; Exit and closing the window
 * end the process with code 0.
 */
#include "app/setup_dialog.h"

#include <cstdlib>

#include "core/fatal.h"
#include "core/process_state.h"
#include "app/splash_picture.h"

// Row order must match the list shown, because the selection index maps straight into this table;
// row 3 is the default.
const std::array<VideoMode, 12> videoModes = {{
    {"320x200", 320, 200},
    {"320x240", 320, 240},
    {"640x480", 640, 480},
    {"800x600", 800, 600},
    {"1024x768", 1024, 768},
    {"1280x720", 1280, 720},
    {"1280x960", 1280, 960},
    {"1280x1024", 1280, 1024},
    {"1440x900", 1440, 900},
    {"1600x1200", 1600, 1200},
    {"1680x1050", 1680, 1050},
    {"1920x1080", 1920, 1080},
}};

namespace {

constexpr intptr_t FALSE_RESULT = 0;
constexpr intptr_t TRUE_RESULT = 1;

void initDialog(SetupDialogWindow& window) {
  window.caption = "Setup";
  window.modeList.clear();
  for (const VideoMode& mode : videoModes) window.modeList.emplace_back(mode.text);
  window.modeSelection = kDefaultModeIndex;

  // videoSettings is written here directly. The model's marks are set separately and must agree:
  // Windowed is unticked because full screen is on.
  videoSettings.fullscreen = true;

  window.checkedDepthButton = IDC_DEPTH_32;
  videoSettings.colorDepth = 32;

  window.checkedButtons = {IDC_REDUCE_LOD, IDC_PIXEL_SHADER, IDC_VSYNC};
  videoSettings.reduceLodOption = true;
  videoSettings.pixelShaderOption = true;
  videoSettings.vsync = true;
}

// A selection of -1, meaning no row chosen, or any index past the table ends the process through
// fatalError.
void translateSelection(const SetupDialogWindow& window) {
  const int index = window.modeSelection;
  if (index < 0 || index >= static_cast<int>(videoModes.size())) {
    fatalError("Unable to translate video mode selection.");
  }
  videoSettings.width = videoModes[index].width;
  videoSettings.height = videoModes[index].height;
}

intptr_t command(SetupDialogWindow& window, int id) {
  switch (id) {
    case IDC_WINDOWED:
      // Toggles rather than sets, so a doubled notification would undo the click.
      videoSettings.fullscreen = !videoSettings.fullscreen;
      return FALSE_RESULT;
    case IDC_REDUCE_LOD:
      videoSettings.reduceLodOption = !videoSettings.reduceLodOption;
      return FALSE_RESULT;
    case IDC_EXIT:
      window.ended = true;
      // exit(0) does not return, so the case needs no result.
      std::exit(0);
    case IDC_START_DEMO:
      // The mode is resolved before the dialog is marked ended; a bad selection never reaches the
      // ended state.
      translateSelection(window);
      window.ended = true;
      return TRUE_RESULT;
    case IDC_DEPTH_16:
      videoSettings.colorDepth = 16;
      return FALSE_RESULT;
    case IDC_DEPTH_32:
      videoSettings.colorDepth = 32;
      return FALSE_RESULT;
    case IDC_PIXEL_SHADER:
      videoSettings.pixelShaderOption = !videoSettings.pixelShaderOption;
      return FALSE_RESULT;
    case IDC_VSYNC:
      videoSettings.vsync = !videoSettings.vsync;
      return FALSE_RESULT;
    default:
      return FALSE_RESULT;
  }
}

}  // namespace

// Ids that are not listed, such as IDCANCEL, fall through to the default and do nothing.
intptr_t dialogProc(SetupDialogWindow& window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_INITDIALOG:
      initDialog(window);
      return FALSE_RESULT;
    case WM_PAINT:
      // Painting fails fatally when no splash picture has been loaded.
      if (!splashPicture) fatalError("Error loading demo.dat (no splash)");
      return FALSE_RESULT;
    case WM_CLOSE:
      std::exit(0);
    case WM_COMMAND:
      // The low 16 bits of wParam carry the control id; for example 0x00001009 selects Start Demo
      // (1009).
      return command(window, static_cast<int>(wParam & 0xFFFF));
    default:
      return FALSE_RESULT;
  }
}
