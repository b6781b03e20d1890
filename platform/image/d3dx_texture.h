// The helper library's texture calls over the device: empty textures with default sizes,
// levels and formats, textures made from picture or DDS bytes in memory (2D, cube, volume), and
// saving a texture as a DDS file.  Same names, arguments and result codes as the original.
//
// Loading from memory: pictures (JPG, PNG, TGA, BMP, GIF, PSD, HDR) and DDS files.  Sizes of 0
// or D3DX_DEFAULT are the file's, rounded up to a power of two (the picture is resized); mip
// levels of 0 or D3DX_DEFAULT make a full chain; levels the file lacks are box-filtered; a
// non-zero colour key turns matching pixels into transparent black.  DXT and float DDS data
// are copied as they stand when the file's format is kept (no resize or colour key then); every
// other format becomes A8R8G8B8.
#pragma once

#include <cstdint>

#include "platform/gfx/d3d9.h"

struct D3DXIMAGE_INFO {
  UINT Width, Height, Depth, MipLevels;
  D3DFORMAT Format;
  D3DRESOURCETYPE ResourceType;
  DWORD ImageFileFormat;  // D3DXIFF_*
};

struct PALETTEENTRY {
  BYTE peRed, peGreen, peBlue, peFlags;
};

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels,
                          DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture);

HRESULT D3DXCreateCubeTexture(IDirect3DDevice9* device, UINT size, UINT mipLevels, DWORD usage,
                              D3DFORMAT format, D3DPOOL pool, IDirect3DCubeTexture9** texture);

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data,
                                            UINT dataSize, UINT width, UINT height,
                                            UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                            D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                            PALETTEENTRY* palette, IDirect3DTexture9** texture);

HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data,
                                              UINT dataSize, IDirect3DCubeTexture9** texture);

HRESULT D3DXCreateVolumeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data,
                                                UINT dataSize,
                                                IDirect3DVolumeTexture9** texture);

// Only D3DXIFF_DDS is written.  The name is used as given (callers check it).
HRESULT D3DXSaveTextureToFileW(const wchar_t* destFile, DWORD fileFormat,
                               IDirect3DBaseTexture9* texture, const PALETTEENTRY* palette);
