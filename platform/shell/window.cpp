// SDL2 window and OpenGL 3.3 core context; SDL's offscreen driver (EGL on Mesa) when there
// is no display.  See window.h.
#include "platform/shell/window.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/shell/message_box.h"

namespace shell {

struct Window {
  SDL_Window* sdl = nullptr;
  SDL_GLContext context = nullptr;
};

namespace {

bool initVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (!hasDisplay()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // A display that is named but cannot be reached still leaves the offscreen driver.
    std::fprintf(stderr, "Video initialisation failed (%s); rendering offscreen\n", SDL_GetError());
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "Video initialisation failed: %s\n", SDL_GetError());
      return false;
    }
  }
  // Held for the whole process: SDL would otherwise unload the GL driver with the last
  // window and load it again with the next, which costs time and loses track of the
  // driver's own process-lifetime allocations.
  SDL_GL_LoadLibrary(nullptr);
  return true;
}

}  // namespace

HWND createWindow(int width, int height, WindowMode mode, const char* title) {
  if (!initVideo()) return nullptr;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The device renders into its own framebuffers; the window needs colour only.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  // The desktop's own mode: few displays can switch to every mode the dialog offers (most
  // Wayland sessions, virtual machines and laptops cannot), so the window covers the display
  // and Present scales the back buffer into it.
  if (mode == WindowMode::FullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  SDL_DisplayMode desktop;
  if (mode == WindowMode::FullScreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    // Made at the display's size as well: without a window manager nobody else resizes it.
    x = y = 0;
    width = desktop.w;
    height = desktop.h;
  }
  auto* window = new Window;
  window->sdl = SDL_CreateWindow(title, x, y, width, height, flags);
  if (window->sdl) window->context = SDL_GL_CreateContext(window->sdl);
  if (!window->context) {
    std::fprintf(stderr, "No OpenGL 3.3 core context: %s\n", SDL_GetError());
    if (window->sdl) SDL_DestroyWindow(window->sdl);
    delete window;
    return nullptr;
  }
  return window;
}

void destroyWindow(HWND window) {
  if (!window) return;
  SDL_GL_DeleteContext(window->context);
  SDL_DestroyWindow(window->sdl);
  delete window;
}

void makeContextCurrent(HWND window) {
  if (window) SDL_GL_MakeCurrent(window->sdl, window->context);
}

void setSwapInterval(HWND window, int interval) {
  makeContextCurrent(window);
  SDL_GL_SetSwapInterval(interval);
}

namespace {
void (*beforeSwap)(HWND window) = nullptr;
}  // namespace

void setBeforeSwap(void (*drawOver)(HWND window)) { beforeSwap = drawOver; }

void* sdlWindowOf(HWND window) { return window ? window->sdl : nullptr; }
void* glContextOf(HWND window) { return window ? window->context : nullptr; }

void swapWindow(HWND window) {
  if (!window) return;
  if (beforeSwap) beforeSwap(window);
  SDL_GL_SwapWindow(window->sdl);
}

void windowSize(HWND window, int& width, int& height) {
  width = height = 0;
  if (window) SDL_GL_GetDrawableSize(window->sdl, &width, &height);
}

void* glProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

int ShowCursor(int show) {
  static int counter = 0;
  counter += show ? 1 : -1;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(counter >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return counter;
}

}  // namespace shell
