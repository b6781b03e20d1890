/*
 * Reports a message on standard error first, then also shows it in SDL's simple message box when a
 * display exists and QUILL_NO_MESSAGE_BOXES is unset.
 */
#include "platform/shell/message_box.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

namespace shell {

bool hasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as unset.
  return (x11 && *x11) || (wayland && *wayland);
}

void showMessageBox(const char* text, const char* caption, uint32_t style) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  std::fflush(stderr);
  // QUILL_NO_MESSAGE_BOXES suppresses the window when set to any value, even an empty one; the
  // stderr line is still written.
  if (!hasDisplay() || std::getenv("QUILL_NO_MESSAGE_BOXES")) return;
  // Any MB_ICONEXCLAMATION bit in style picks the warning icon. Every other style shows an
  // information box.
  const Uint32 flags = (style & MB_ICONEXCLAMATION) ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
  SDL_ShowSimpleMessageBox(flags, caption, text, nullptr);
}

}  // namespace shell
