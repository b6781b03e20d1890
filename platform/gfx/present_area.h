// Where Present puts the back buffer in the window: the largest rectangle of the back
// buffer's aspect that fits the window, centred.  A full-screen window covers the whole
// display whatever mode was chosen (a display that cannot switch to that mode is the common
// case), so the picture is scaled and the rest of the screen shows black bars; a window of
// the back buffer's own size gets the back buffer pixel for pixel.
//
//   const PresentArea area = presentArea(800, 600, 1280, 1024);   // {0, 32, 1280, 960}
#pragma once

namespace gfx {

// In window pixels, top-left origin.
struct PresentArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PresentArea&) const = default;
};

// Empty when either size is empty.
PresentArea presentArea(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

}  // namespace gfx
