// Process-wide values of the player: the setup dialog's result, the chosen screen size, the
// active data store, the one graphics device, the two request flags scripts raise for the
// frame loop, and the quality values scripts read.  Created once, never freed before exit.
//
// Everything here lives on the main thread; the request flags are plain bools because every
// writer (script natives inside Demo::frame() or Demo::prepare()) runs on that thread.
#pragma once

#include <cstdint>

class RwDatabase;
struct IDirect3DDevice9;

struct VideoSettings {
  int32_t width = 0;
  int32_t height = 0;
  int32_t colorDepth = 32;
  bool fullscreen = true;
  bool vsync = true;
  bool reduceLodOption = true;
  bool pixelShaderOption = true;
};

extern VideoSettings videoSettings;
extern int32_t screenWidth;   // 800 until the dialog closes
extern int32_t screenHeight;  // 600 until the dialog closes
extern RwDatabase* activeStore;
extern IDirect3DDevice9* device;
extern bool clockRestartRequested;
extern bool endRequested;
extern int32_t reduceLodQuality;
extern int32_t pixelShaderQuality;
