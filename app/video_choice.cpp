#include "app/video_choice.h"

#include "app/process_state.h"
#include "app/setup_dialog.h"

void chooseVideoSettings(const PlayerOptions& options, bool desktop) {
  SetupDialogWindow window;
  dialogProc(window, WM_INITDIALOG, 0, 0);

  const bool windowed = options.windowed || (desktop && !options.noDialog && !options.fullscreen);
  if (windowed) dialogProc(window, WM_COMMAND, IDC_WINDOWED, 0);
  if (options.capture) dialogProc(window, WM_COMMAND, IDC_VSYNC, 0);

  bool modeListed = false;
  if (options.modeWidth) {
    for (size_t i = 0; i < videoModes.size(); ++i) {
      if (videoModes[i].width == *options.modeWidth && videoModes[i].height == *options.modeHeight) {
        window.modeSelection = static_cast<int>(i);
        modeListed = true;
      }
    }
  }
  dialogProc(window, WM_COMMAND, IDC_START_DEMO, 0);
  if (options.modeWidth && !modeListed) {
    videoSettings.width = *options.modeWidth;
    videoSettings.height = *options.modeHeight;
  }
}
