// The three texture handle types scripts and native code hold (`texture`, `volumeTexture`,
// `cubeTexture` are these handles stored by value), and the loader every other folder uses to
// read a texture file through the active store.
//
// Use:
//   TextureHandle splash;
//   if (!loadTexture("loader.jpg", splash)) { /* missing or undecodable: handle stays empty */ }
//   IDirect3DTexture9* t = splash.get();   // null when empty
//
// createTextureFromFileEx() is the scripts' loader: a missing file ends the demo with
// "Error loading texture (%s) - Abort"; an undecodable file gives an empty handle.
#pragma once

#include <string>

#include "platform/gfx/d3d9.h"
#include "store/rw_smart_pointer.h"

// The type name every texture handle reports.
struct TextureNameFunctor {
  const char* operator()() const { return "Texture"; }
};
using VolumeTextureNameFunctor = TextureNameFunctor;
using CubeTextureNameFunctor = TextureNameFunctor;

using TextureHandle = RwSmartPointer<IDirect3DTexture9, DXReleaseDestruct, TextureNameFunctor>;
using VolumeTextureHandle =
    RwSmartPointer<IDirect3DVolumeTexture9, DXReleaseDestruct, VolumeTextureNameFunctor>;
using CubeTextureHandle =
    RwSmartPointer<IDirect3DCubeTexture9, DXReleaseDestruct, CubeTextureNameFunctor>;

// Loads `name` through the active store into `handle` (shared, cached by name).  Returns false,
// with no message and the handle left empty, when the file is missing or cannot be decoded.
bool loadTexture(const std::string& name, TextureHandle& handle);

// The scripts' loader: `dynamic` ≠ 0 asks for a 32-bit ARGB dynamic texture.  A missing file is
// fatal ("Error loading texture (%s) - Abort").
TextureHandle createTextureFromFileEx(const std::string& name, int dynamic);
