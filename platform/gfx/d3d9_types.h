// The graphics API's plain value types, with the original layouts: the integer and result
// types, packed colours, vectors, matrices (row-major, row vectors), colour values.
// Other platform and system code includes this instead of any GL header.  The records of
// the device (lights, materials, viewports, resource descriptions, locks, presentation
// parameters, vertex elements) keep the reference's exact layouts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/shell/window_handle.h"

using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using HRESULT = int32_t;
using D3DCOLOR = uint32_t;  // packed ARGB
using ULONG = uint32_t;
using LONG = int32_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

constexpr HRESULT D3D_OK = 0;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
inline bool FAILED(HRESULT hr) { return hr < 0; }
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }

// D3DCOLOR_ARGB: each channel keeps its low 8 bits.
constexpr D3DCOLOR D3DCOLOR_ARGB(DWORD a, DWORD r, DWORD g, DWORD b) {
  return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

struct D3DVECTOR {
  float x, y, z;
};

struct D3DCOLORVALUE {
  float r, g, b, a;
};

struct D3DMATRIX {
  union {
    struct {
      float _11, _12, _13, _14;
      float _21, _22, _23, _24;
      float _31, _32, _33, _34;
      float _41, _42, _43, _44;
    };
    float m[4][4];
  };
};

struct RECT {
  int32_t left, top, right, bottom;
};

struct POINT {
  int32_t x, y;
};

struct D3DRECT {
  int32_t x1, y1, x2, y2;
};

struct D3DLIGHT9 {
  DWORD Type;  // D3DLIGHT_POINT, D3DLIGHT_SPOT or D3DLIGHT_DIRECTIONAL
  D3DCOLORVALUE Diffuse;
  D3DCOLORVALUE Specular;
  D3DCOLORVALUE Ambient;
  D3DVECTOR Position;
  D3DVECTOR Direction;
  float Range;
  float Falloff;
  float Attenuation0;
  float Attenuation1;
  float Attenuation2;
  float Theta;  // inner cone angle, radians
  float Phi;    // outer cone angle, radians
};
static_assert(sizeof(D3DLIGHT9) == 104 && offsetof(D3DLIGHT9, Position) == 52 &&
              offsetof(D3DLIGHT9, Phi) == 100);

// Note the colour order differs from D3DLIGHT9's.
struct D3DMATERIAL9 {
  D3DCOLORVALUE Diffuse;
  D3DCOLORVALUE Ambient;
  D3DCOLORVALUE Specular;
  D3DCOLORVALUE Emissive;
  float Power;
};
static_assert(sizeof(D3DMATERIAL9) == 68 && offsetof(D3DMATERIAL9, Power) == 64);

struct D3DVIEWPORT9 {
  DWORD X, Y, Width, Height;
  float MinZ, MaxZ;
};
static_assert(sizeof(D3DVIEWPORT9) == 24);

struct D3DSURFACE_DESC {
  DWORD Format;  // D3DFORMAT
  DWORD Type;    // D3DRESOURCETYPE
  DWORD Usage;
  DWORD Pool;
  DWORD MultiSampleType;
  DWORD MultiSampleQuality;
  UINT Width, Height;
};
static_assert(sizeof(D3DSURFACE_DESC) == 32);

struct D3DVOLUME_DESC {
  DWORD Format, Type, Usage, Pool;
  UINT Width, Height, Depth;
};
static_assert(sizeof(D3DVOLUME_DESC) == 28);

struct D3DVERTEXBUFFER_DESC {
  DWORD Format, Type, Usage, Pool;
  UINT Size;
  DWORD FVF;
};
static_assert(sizeof(D3DVERTEXBUFFER_DESC) == 24);

struct D3DINDEXBUFFER_DESC {
  DWORD Format, Type, Usage, Pool;
  UINT Size;
};
static_assert(sizeof(D3DINDEXBUFFER_DESC) == 20);

// Pitch in bytes; for block-compressed formats, the bytes of one row of 4x4 blocks.
struct D3DLOCKED_RECT {
  INT Pitch;
  void* pBits;
};

struct D3DLOCKED_BOX {
  INT RowPitch;
  INT SlicePitch;
  void* pBits;
};

struct D3DBOX {
  UINT Left, Top, Right, Bottom, Front, Back;
};
static_assert(sizeof(D3DBOX) == 24);

struct D3DPRESENT_PARAMETERS {
  UINT BackBufferWidth;
  UINT BackBufferHeight;
  DWORD BackBufferFormat;
  UINT BackBufferCount;
  DWORD MultiSampleType;
  DWORD MultiSampleQuality;
  DWORD SwapEffect;
  HWND hDeviceWindow;
  BOOL Windowed;
  BOOL EnableAutoDepthStencil;
  DWORD AutoDepthStencilFormat;
  DWORD Flags;
  UINT FullScreen_RefreshRateInHz;
  UINT PresentationInterval;
};

struct D3DVERTEXELEMENT9 {
  WORD Stream;
  WORD Offset;
  BYTE Type;    // D3DDECLTYPE
  BYTE Method;  // D3DDECLMETHOD
  BYTE Usage;   // D3DDECLUSAGE
  BYTE UsageIndex;
};
static_assert(sizeof(D3DVERTEXELEMENT9) == 8);

// The terminator of a vertex declaration: stream 0xFF, type D3DDECLTYPE_UNUSED (17).
constexpr D3DVERTEXELEMENT9 D3DDECL_END() { return {0xFF, 0, 17, 0, 0, 0}; }

struct D3DDISPLAYMODE {
  UINT Width, Height, RefreshRate;
  DWORD Format;
};

// The subset of the device capabilities that the system reads.
struct D3DCAPS9 {
  DWORD DeviceType;
  UINT AdapterOrdinal;
  DWORD MaxTextureWidth, MaxTextureHeight, MaxVolumeExtent;
  DWORD MaxAnisotropy;
  DWORD MaxTextureBlendStages, MaxSimultaneousTextures;
  DWORD MaxActiveLights, MaxUserClipPlanes, MaxVertexBlendMatrices, MaxVertexBlendMatrixIndex;
  float MaxPointSize;
  DWORD MaxPrimitiveCount, MaxVertexIndex, MaxStreams, MaxStreamStride;
  DWORD VertexShaderVersion, MaxVertexShaderConst;
  DWORD PixelShaderVersion;
  DWORD NumSimultaneousRTs;
};
