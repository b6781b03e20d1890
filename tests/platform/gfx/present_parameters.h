// The presentation parameters the device tests create their devices with: a windowed
// back buffer of the given size and format, an automatic depth buffer unless its format is
// D3DFMT_UNKNOWN, and no wait for the vertical retrace.
#pragma once

#include "platform/gfx/d3d9.h"

inline D3DPRESENT_PARAMETERS testPresentParameters(UINT width, UINT height, D3DFORMAT backBuffer,
                                                   D3DFORMAT depth) {
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = width;
  params.BackBufferHeight = height;
  params.BackBufferFormat = backBuffer;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.Windowed = TRUE;
  params.EnableAutoDepthStencil = depth != D3DFMT_UNKNOWN;
  params.AutoDepthStencilFormat = depth;
  params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  return params;
}
