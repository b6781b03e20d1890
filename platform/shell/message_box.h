// Stand-in for the original's MessageBoxW: the text also goes to standard error, and a
// window is shown only when a display exists (SDL's message box).
#pragma once

#include <cstdint>

namespace shell {

constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
constexpr uint32_t MB_SYSTEMMODAL = 0x1000;

// Shows `text` under `caption`; returns when the user closed the box (or at once headless).
void showMessageBox(const char* text, const char* caption, uint32_t style);

// True when a window system is reachable (an X11 or Wayland display is set).  Without one
// the player renders through SDL's offscreen driver and message boxes go to stderr only.
bool hasDisplay();

}  // namespace shell
