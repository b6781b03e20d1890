/*
 * Drives the setup dialog with the same messages its controls would send. The options preset the
 * controls, then the dialog either runs on screen or is finished at once by a "Start Demo"
 * command. Afterwards a --mode size that the mode list lacks overrides the size the dialog left.
 */
#include "app/video_choice.h"

#include "core/process_state.h"
#include "app/setup_dialog.h"
#include "app/setup_dialog_screen.h"

namespace {

// A click on an auto check box: the box marks itself, then the dialog hears of it.
void tick(SetupDialogWindow& window, int id) {
  // The box is recorded as ticked before the message, so dialogProc already sees it ticked when it
  // reads checkedButtons.
  window.checkedButtons.push_back(id);
  dialogProc(window, WM_COMMAND, static_cast<uintptr_t>(id), 0);
}

void untick(SetupDialogWindow& window, int id) {
  // std::erase drops every copy of the id, so a box ticked twice is unticked in one step.
  std::erase(window.checkedButtons, id);
  dialogProc(window, WM_COMMAND, static_cast<uintptr_t>(id), 0);
}

}  // namespace

void chooseVideoSettings(const PlayerOptions& options, bool desktop) {
  SetupDialogWindow window;
  dialogProc(window, WM_INITDIALOG, 0, 0);

  if (options.windowed) tick(window, IDC_WINDOWED);
  if (options.capture) untick(window, IDC_VSYNC);
  bool modeListed = false;
  if (options.modeWidth) {
    // Every entry is checked, so when sizes repeat, the last matching index is the one selected.
    for (size_t i = 0; i < videoModes.size(); ++i) {
      if (videoModes[i].width == *options.modeWidth && videoModes[i].height == *options.modeHeight) {
        window.modeSelection = static_cast<int>(i);
        modeListed = true;
      }
    }
  }

  // The short-circuit order means showSetupDialog is tried only on a desktop, without --no-dialog
  // and outside a capture run.
  const bool onScreen = desktop && !options.noDialog && !options.capture && showSetupDialog(window);
  if (!onScreen) {
    if (desktop && !options.noDialog && !options.fullscreen && !options.windowed) tick(window, IDC_WINDOWED);
    dialogProc(window, WM_COMMAND, IDC_START_DEMO, 0);
  }
  // Example: --mode 1366×768 absent from videoModes leaves the dialog's selection untouched, then
  // replaces the width and height with 1366 and 768.
  if (options.modeWidth && !modeListed) {
    videoSettings.width = *options.modeWidth;
    videoSettings.height = *options.modeHeight;
  }
}
