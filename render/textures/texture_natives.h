// The scripts' global texture functions: loading through the data store, empty textures,
// render targets (clamped to the screen by width), the common render targets, the render
// target's size, sampler filtering and addressing, cube and volume textures, and the three
// registries of textures shared between scenes by name.  loadTexture() and
// createTextureFromFileEx() are declared in texture_handle.h.
#pragma once

#include <cstdint>
#include <string>

#include "render/textures/texture_handle.h"

TextureHandle createTextureFromFile(const std::string& name);
TextureHandle createTexture(int width, int height);
TextureHandle createRenderTarget(int width, int height);
TextureHandle createMipmappedRenderTarget(int width, int height);
TextureHandle getCommonRenderTarget(int id, int mipmapped, int width, int height);
void getRenderTargetSize(int& width, int& height);
void setSamplerState(int sampler, int mode);
void setSamplerRepeatStyle(int sampler, int style);
CubeTextureHandle createCubeTextureFromFile(const std::string& name);
CubeTextureHandle createCubeTexture(int size);
VolumeTextureHandle createVolumeTextureFromFile(const std::string& name);

void setSharedTexture(const std::string& name, const TextureHandle& texture);
TextureHandle getSharedTexture(const std::string& name);
void setSharedVolumeTexture(const std::string& name, const VolumeTextureHandle& texture);
VolumeTextureHandle getSharedVolumeTexture(const std::string& name);
void setSharedCubeTexture(const std::string& name, const CubeTextureHandle& texture);
CubeTextureHandle getSharedCubeTexture(const std::string& name);

// A handle owning a texture made here (not through the store), with a counter cell of its own.
template <class Handle, class Object>
Handle ownedHandle(Object* object) {
  Handle handle;
  handle.bind(object, newCounterCell(), true);
  return handle;
}
