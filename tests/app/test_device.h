// A device for the application tests, published as the process-wide `device`: the recording
// backend (calls logged, nothing drawn) or the OpenGL backend (offscreen without a display).
//
//   TestDevice test(true, 64, 32);   // recording, 64 × 32 back buffer
//   ... gfx::recordedCalls(device) ...
#pragma once

#include "platform/gfx/d3d9.h"

struct TestDevice {
  // The GL backend draws into a window of its own; with `window` false the recording device
  // has none.
  TestDevice(bool recording, int width, int height, bool window = false);
  ~TestDevice();
  TestDevice(const TestDevice&) = delete;
  TestDevice& operator=(const TestDevice&) = delete;

  HWND window = nullptr;
  IDirect3D9* d3d = nullptr;
};
