// Escape polling over SDL's event queue.  See keyboard.h.
#include "platform/shell/keyboard.h"

#include <SDL2/SDL.h>

namespace shell {

namespace {
bool escapeDown = false;
bool windowClosed = false;
void (*eventListener)(const void* sdlEvent) = nullptr;
}  // namespace

void setEventListener(void (*listener)(const void* sdlEvent)) { eventListener = listener; }

// Drains the whole queue on every call, whatever key is asked for, so the listener and the close
// and Escape state keep up with the events.
int16_t GetAsyncKeyState(int virtualKey) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (eventListener) eventListener(&event);
      // windowClosed is never cleared, so after a close every later Escape query reads as down.
      if (event.type == SDL_QUIT) windowClosed = true;
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
        windowClosed = true;
      if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) &&
          event.key.keysym.sym == SDLK_ESCAPE)
        escapeDown = event.type == SDL_KEYDOWN;
    }
  }
  if (virtualKey != VK_ESCAPE) return 0;
  // Casting 0x8000 to int16_t sets only the high bit, which gives a negative value.
  return (escapeDown || windowClosed) ? static_cast<int16_t>(0x8000) : 0;
}

}  // namespace shell
