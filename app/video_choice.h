// The video settings, from the setup dialog.  The dialog is opened (WM_INITDIALOG) and the
// options preset its controls with the messages a user's clicks would send: --windowed ticks
// "Windowed", --mode picks that entry of the mode list, a capture run unticks "VSync" (its
// frames come from a virtual clock, not the display).  Then:
//   - on a desktop, without --no-dialog and outside a capture run, the dialog is shown on
//     screen and the user finishes it;
//   - otherwise (or when no dialog window can be opened) "Start Demo" is pressed at once:
//     800 × 600, 32 bit, full screen, vertical sync by default.  On a desktop without
//     --no-dialog or --fullscreen, "Windowed" is ticked first so that a dialog the user never
//     saw does not take over the screen.
// A --mode size that the list does not have replaces the chosen size afterwards.
#pragma once

#include "app/options.h"

void chooseVideoSettings(const PlayerOptions& options, bool desktop);
