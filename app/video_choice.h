// The video settings when no dialog is shown on screen: the setup dialog is opened and
// answered by the messages its controls would send, so its defaults and rules apply as they
// do for a user.
//   - "Start Demo" at once: 800 × 600, 32 bit, full screen, vertical sync.
//   - Without --no-dialog on a desktop, "Windowed" is ticked first (a dialog the user cannot
//     see should not take over the screen); --fullscreen keeps full screen.
//   - --windowed ticks "Windowed"; --mode picks that entry of the mode list, or sets a size
//     the list does not have; a capture run unticks "VSync" (frames come from a virtual
//     clock, not the display).
#pragma once

#include "app/options.h"

void chooseVideoSettings(const PlayerOptions& options, bool desktop);
