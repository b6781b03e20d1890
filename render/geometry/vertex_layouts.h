// The four vertex layouts the procedural geometry, billboards, lines and trails write, as
// the device reads them (little-endian, packed, in field order).
#pragma once

#include <cstdint>

#include "platform/gfx/d3d9.h"

// D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1
struct LitTexturedVertex {
  static constexpr DWORD kFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
  float x, y, z;
  float nx, ny, nz;
  D3DCOLOR color;
  float u, v;
};

// D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1
struct ColoredTexturedVertex {
  static constexpr DWORD kFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
  float x, y, z;
  D3DCOLOR color;
  float u, v;
};

// D3DFVF_XYZRHW | D3DFVF_TEX1
struct ScreenTexturedVertex {
  static constexpr DWORD kFormat = D3DFVF_XYZRHW | D3DFVF_TEX1;
  float x, y, z, rhw;
  float u, v;
};

// D3DFVF_XYZ | D3DFVF_DIFFUSE
struct ColoredVertex {
  static constexpr DWORD kFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;
  float x, y, z;
  D3DCOLOR color;
};

static_assert(LitTexturedVertex::kFormat == 0x152 && sizeof(LitTexturedVertex) == 36);
static_assert(ColoredTexturedVertex::kFormat == 0x142 && sizeof(ColoredTexturedVertex) == 24);
static_assert(ScreenTexturedVertex::kFormat == 0x104 && sizeof(ScreenTexturedVertex) == 24);
static_assert(ColoredVertex::kFormat == 0x42 && sizeof(ColoredVertex) == 16);

// Billboards, lines and trails have no colour of their own; white lets texture and diffuse
// modulate to the texture's colour.
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
