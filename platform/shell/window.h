// The player window with its OpenGL 3.3 core context, standing in for the original's static
// window and the device's swap chain, plus ShowCursor.  Without a display (see
// shell::hasDisplay) the window lives on SDL's offscreen driver, an EGL context on Mesa.
//
// A full-screen window takes the display's current mode, whatever size was asked for.
//
// Use: `HWND w = shell::createWindow(800, 600, shell::WindowMode::Windowed);` makes the
// window and its context current; the graphics device draws into it and calls
// shell::swapWindow at Present.  Windows are never destroyed on the normal exit path.
#pragma once

#include "platform/shell/window_handle.h"

namespace shell {

enum class WindowMode { Windowed, FullScreen };

// Null (with a message on stderr) when no window or no GL 3.3 core context can be had.
HWND createWindow(int width, int height, WindowMode mode, const char* title = "Quill");
void destroyWindow(HWND window);

void makeContextCurrent(HWND window);
// 1 waits for the vertical retrace at each swap, 0 does not.
void setSwapInterval(HWND window, int interval);
void swapWindow(HWND window);
// In pixels of the window's GL drawable: for a full-screen window, the whole display.
void windowSize(HWND window, int& width, int& height);

// When set, called at each swap just before the picture is shown, with the window's GL
// context current and its own framebuffer holding the picture: the authoring mode's overlay
// draws there.
void setBeforeSwap(void (*drawOver)(HWND window));
// The SDL_Window* and SDL_GLContext behind the handle, for a toolkit drawing into the window.
void* sdlWindowOf(HWND window);
void* glContextOf(HWND window);

// The window system's loader for GL entry points of the current context.
void* glProcAddress(const char* name);

// Mirrors ShowCursor: shows (TRUE) or hides (FALSE) the mouse cursor and returns the
// display counter, which starts at 0 and shows the cursor while it is >= 0.
int ShowCursor(int show);

}  // namespace shell
