/*
 * Builds the test device in order: an optional window, the Direct3D 9 object, then a windowed
 * device with a 16-bit depth buffer on that window. The destructor releases them in reverse order.
 */
#include "tests/app/test_device.h"

#include <gtest/gtest.h>

#include "core/process_state.h"
#include "platform/shell/window.h"

TestDevice::TestDevice(bool recording, int width, int height, bool withWindow) {
  // A recording device gets a window only when asked, so otherwise hDeviceWindow is null.
  if (!recording || withWindow) window = shell::createWindow(width, height, shell::WindowMode::Windowed);
  d3d = Direct3DCreate9(D3D_SDK_VERSION);
  EXPECT_NE(d3d, nullptr);
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = static_cast<UINT>(width);
  params.BackBufferHeight = static_cast<UINT>(height);
  params.BackBufferFormat = D3DFMT_X8R8G8B8;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.hDeviceWindow = window;
  params.Windowed = TRUE;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D16;
  params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  const D3DDEVTYPE type = recording ? D3DDEVTYPE_NULLREF : D3DDEVTYPE_HAL;
  // Failure is reported by EXPECT, not ASSERT, so construction goes on and the device may stay
  // null, which the destructor allows.
  EXPECT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, type, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                              &params, &device),
            D3D_OK);
}

TestDevice::~TestDevice() {
  // The device is released before the object that created it and then set to null, so no later
  // code finds a released device.
  if (device) device->Release();
  device = nullptr;
  if (d3d) d3d->Release();
  if (window) shell::destroyWindow(window);
}
