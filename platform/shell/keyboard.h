// Keyboard polling, standing in for GetAsyncKeyState.  The player has no message pump, so
// each poll drains the window system's event queue first; closing the window counts as
// Escape being down so that the frame loop ends the same way.
#pragma once

#include <cstdint>

namespace shell {

constexpr int VK_ESCAPE = 27;

// Non-zero (0x8000) while the key is down; only VK_ESCAPE is tracked.
int16_t GetAsyncKeyState(int virtualKey);

// When set, every event the poll drains is shown to it first (an SDL_Event*), for the
// authoring mode's keys and overlay.
void setEventListener(void (*listener)(const void* sdlEvent));

}  // namespace shell

using shell::GetAsyncKeyState;
using shell::VK_ESCAPE;
