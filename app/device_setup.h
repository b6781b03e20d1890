// Opens the graphics device for the chosen video settings and sets its three basic render
// states.  No graphics object or no device at all is fatal ("Failed to init Direct3D 9
// device", "Failed to create DirectX device:\n<error name>\n"); a failing basic render state
// is left to the caller, which unwinds start-up.
//
//   IDirect3D9* d3d = nullptr;
//   if (!createPlayerDevice(window, d3d)) ...   // `device` exists, its culling state failed
#pragma once

#include "platform/gfx/d3d9.h"

// Fills the process-wide `device`; false when the first basic render state failed.  The
// player draws on D3DDEVTYPE_HAL; D3DDEVTYPE_NULLREF records the calls without drawing.
bool createPlayerDevice(HWND window, IDirect3D9*& d3d, D3DDEVTYPE type = D3DDEVTYPE_HAL);

// The presentation parameters for the current videoSettings.
D3DPRESENT_PARAMETERS presentParametersFor(HWND window);
