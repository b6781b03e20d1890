/*
 * Builds the Direct3D 9 presentation parameters from the process-wide videoSettings and creates
 * the global `device` with them. Hardware vertex processing is tried first, then software.
 * Afterwards the culling, lighting and depth-test states are set. Only a failure to set culling is
 * reported to the caller.
 */
#include "app/device_setup.h"

#include <string>

#include "core/fatal.h"
#include "core/process_state.h"
#include "platform/gfx/d3d_error_names.h"

D3DPRESENT_PARAMETERS presentParametersFor(HWND window) {
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = static_cast<UINT>(videoSettings.width);
  params.BackBufferHeight = static_cast<UINT>(videoSettings.height);
  // 32 gives X8R8G8B8; any other depth falls to 16-bit R5G6B5.
  params.BackBufferFormat = videoSettings.colorDepth == 32 ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.hDeviceWindow = window;
  params.Windowed = videoSettings.fullscreen ? FALSE : TRUE;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D16;
  // Vsync waits for the display's refresh on each Present; without it, Present shows the frame at
  // once.
  params.PresentationInterval = videoSettings.vsync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
  return params;
}

bool createPlayerDevice(HWND window, IDirect3D9*& d3d, D3DDEVTYPE type) {
  d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!d3d) fatalError("Failed to init Direct3D 9 device");

  D3DPRESENT_PARAMETERS params = presentParametersFor(window);
  HRESULT result = d3d->CreateDevice(D3DADAPTER_DEFAULT, type, window,
                                     D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device);
  if (FAILED(result)) {
    // The same parameters are retried with software vertex processing for adapters that refuse
    // hardware vertex processing.
    result = d3d->CreateDevice(D3DADAPTER_DEFAULT, type, window,
                               D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device);
    if (FAILED(result)) {
      fatalError(("Failed to create DirectX device:\n" + gfx::d3dErrorName(result) + "\n").c_str());
    }
  }

  // Only the culling call's result is checked; the lighting and depth-test results are ignored.
  if (FAILED(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE))) return false;
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_ZENABLE, TRUE);
  return true;
}
