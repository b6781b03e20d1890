// The setup dialog on screen: a window of its own drawn with Dear ImGui on SDL2 and OpenGL,
// laid out after the dialog template (358 × 182 dialog units), with the dialog unit taken from
// the toolkit's font and grown until every label shows whole, and the splash copied over the
// whole of its frame.  Every click becomes the WM_COMMAND message the original
// control would send to dialogProc; Enter presses the default button "Start Demo", Escape
// sends IDCANCEL, closing the window sends WM_CLOSE.  This file is the one stand-in for the
// platform's dialog box in app/, so it alone talks to SDL, OpenGL and ImGui.
//
//   SetupDialogWindow window;
//   dialogProc(window, WM_INITDIALOG, 0, 0);
//   if (!showSetupDialog(window)) ...   // no window could be opened: answer it another way
#pragma once

#include "app/setup_dialog.h"

// Runs the dialog until "Start Demo" ended it (true).  "Exit" and closing the window end the
// process inside dialogProc.  False, at once, when no window can be opened.
bool showSetupDialog(SetupDialogWindow& window);
