/*
 * Implements the global texture functions that scripts call: loading files through the active data
 * store, creating plain, render-target and cube textures, setting sampler state, and sharing
 * handles by name. File loads go through loadThroughStore. There, a missing file either returns
 * false (loadTexture) or ends the demo (loadOrEnd). The common render targets and the three shared
 * registries are created on first use and never freed, so they last for the life of the process.
 * Textures created here are wrapped by ownedHandle. A handle returned from a list or registry
 * shares its texture with the stored copy.
 */
#include "render/textures/texture_natives.h"

#include <cstdio>
#include <map>
#include <vector>

#include "core/fatal.h"
#include "core/process_state.h"
#include "platform/image/d3dx_texture.h"
#include "render/textures/texture_loader.h"
#include "store/rw_database.h"

namespace {

// One cached render target. The fields id, mipmapped, width and height form the lookup key, and
// they hold the requested size even when renderTarget clamped the real one.
struct CommonRenderTarget {
  int32_t inUse;
  int32_t width;
  int32_t height;
  int32_t id;
  TextureHandle handle;
  int32_t mipmapped;
};

std::vector<CommonRenderTarget>& commonRenderTargets() {
  // Allocated once and never deleted, so no destructor runs on it at exit.
  static auto* list = new std::vector<CommonRenderTarget>;
  return *list;
}

template <class Handle>
std::map<std::string, Handle>& sharedRegistry() {
  static auto* registry = new std::map<std::string, Handle>;
  return *registry;
}

template <class Handle>
Handle getShared(const std::string& name) {
  const auto& registry = sharedRegistry<Handle>();
  const auto entry = registry.find(name);
  if (entry != registry.end()) return entry->second;
  std::printf("WARNING registerSharedTexture - unknown id: %s\n", name.c_str());
  return Handle();
}

// Loads through the active store; the message, when there is one, names the file missing.
template <class Handle>
bool loadThroughStore(const std::string& name, RwDataHandler& handler, Handle& handle) {
  std::string missing;
  if (activeStore == nullptr) return false;
  activeStore->load(name, handler, handle, 0, missing);
  // Success means the store left `missing` empty. An undecodable file still counts as found,
  // because the handlers report success with a null object.
  return missing.empty();
}

// The scripts' loads: a file missing from the store ends the demo with `pattern`.
template <class Handle>
Handle loadOrEnd(const std::string& name, RwDataHandler& handler, const char* pattern) {
  Handle handle;
  if (!loadThroughStore(name, handler, handle)) {
    // The 64 extra bytes cover the pattern text around %s, and snprintf truncates instead of
    // writing past the buffer.
    std::vector<char> message(name.size() + 64);
    std::snprintf(message.data(), message.size(), pattern, name.c_str());
    scriptFatalError(message.data());
  }
  return handle;
}

TextureHandle renderTarget(int width, int height, DWORD usage) {
  // A width wider than the screen replaces both sides with the screen size. For example, 4096×256
  // on a 1920×1080 screen becomes 1920×1080, while 512×4096 is kept.
  if (width > screenWidth) {
    width = screenWidth;
    height = screenHeight;
  }
  IDirect3DTexture9* texture = nullptr;
  D3DXCreateTexture(device, static_cast<UINT>(width), static_cast<UINT>(height), 1, usage,
                    D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, &texture);
  return ownedHandle<TextureHandle>(texture);
}

}  // namespace

bool loadTexture(const std::string& name, TextureHandle& handle) {
  RwDataHandler_Texture handler;
  // The store counts an undecodable file as loaded, so the handle is also checked for emptiness.
  return loadThroughStore(name, handler, handle) && handle;
}

TextureHandle createTextureFromFileEx(const std::string& name, int dynamic) {
  RwDataHandler_Texture handler;
  handler.dynamic = dynamic != 0;
  return loadOrEnd<TextureHandle>(name, handler, "Error loading texture (%s) - Abort");
}

TextureHandle createTextureFromFile(const std::string& name) {
  return createTextureFromFileEx(name, 0);
}

TextureHandle createTexture(int width, int height) {
  IDirect3DTexture9* texture = nullptr;
  // A level count of 0 asks for the full mip chain. The managed pool keeps a copy the texture can
  // be locked through.
  D3DXCreateTexture(device, static_cast<UINT>(width), static_cast<UINT>(height), 0, 0,
                    D3DFMT_UNKNOWN, D3DPOOL_MANAGED, &texture);
  return ownedHandle<TextureHandle>(texture);
}

TextureHandle createRenderTarget(int width, int height) {
  return renderTarget(width, height, D3DUSAGE_RENDERTARGET);
}

TextureHandle createMipmappedRenderTarget(int width, int height) {
  return renderTarget(width, height, D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP);
}

TextureHandle getCommonRenderTarget(int id, int mipmapped, int width, int height) {
  // A linear search on all four keys. A miss creates a target and appends it, so every later call
  // with the same keys gets the same texture.
  for (const CommonRenderTarget& target : commonRenderTargets())
    if (target.id == id && target.mipmapped == mipmapped && target.width == width &&
        target.height == height)
      return target.handle;
  TextureHandle handle = mipmapped != 0 ? createMipmappedRenderTarget(width, height)
                                        : createRenderTarget(width, height);
  commonRenderTargets().push_back({1, width, height, id, handle, mipmapped});
  return handle;
}

void getRenderTargetSize(int& width, int& height) {
  IDirect3DSurface9* target = nullptr;
  // On failure, width and height keep the caller's values.
  if (FAILED(device->GetRenderTarget(0, &target)) || target == nullptr) return;
  D3DSURFACE_DESC desc{};
  target->GetDesc(&desc);
  target->Release();
  width = static_cast<int>(desc.Width);
  height = static_cast<int>(desc.Height);
}

void setSamplerState(int sampler, int mode) {
  const auto stage = static_cast<DWORD>(sampler);
  DWORD filter = D3DTEXF_POINT;
  // Mode 2 is anisotropic with a maximum of 7, mode 1 or −1 is linear, and any other value is
  // point. The filter is applied alike to magnification, minification and mip filtering.
  if (mode == 2) {
    filter = D3DTEXF_ANISOTROPIC;
  } else if (mode == 1 || mode == -1) {
    filter = D3DTEXF_LINEAR;
  }
  device->SetSamplerState(stage, D3DSAMP_MAGFILTER, filter);
  device->SetSamplerState(stage, D3DSAMP_MINFILTER, filter);
  device->SetSamplerState(stage, D3DSAMP_MIPFILTER, filter);
  if (mode == 2) device->SetSamplerState(stage, D3DSAMP_MAXANISOTROPY, 7);
}

void setSamplerRepeatStyle(int sampler, int style) {
  // A style of 0 maps to wrap. Any other value is passed on unchanged as the address mode for both
  // U and V.
  const DWORD address = style == 0 ? D3DTADDRESS_WRAP : static_cast<DWORD>(style);
  device->SetSamplerState(static_cast<DWORD>(sampler), D3DSAMP_ADDRESSU, address);
  device->SetSamplerState(static_cast<DWORD>(sampler), D3DSAMP_ADDRESSV, address);
}

CubeTextureHandle createCubeTextureFromFile(const std::string& name) {
  RwDataHandler_CubeTexture handler;
  return loadOrEnd<CubeTextureHandle>(name, handler, "Error loading texture (%s) - Abort");
}

CubeTextureHandle createCubeTexture(int size) {
  // The edge is clamped to the screen width. A level count of 0 with automatic mip generation
  // gives the full chain.
  const int edge = size < screenWidth ? size : screenWidth;
  IDirect3DCubeTexture9* texture = nullptr;
  D3DXCreateCubeTexture(device, static_cast<UINT>(edge), 0,
                        D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP, D3DFMT_UNKNOWN,
                        D3DPOOL_DEFAULT, &texture);
  return ownedHandle<CubeTextureHandle>(texture);
}

VolumeTextureHandle createVolumeTextureFromFile(const std::string& name) {
  RwDataHandler_VolumeTexture handler;
  return loadOrEnd<VolumeTextureHandle>(name, handler, "Error loading volume texture (%s) - Abort");
}

void setSharedTexture(const std::string& name, const TextureHandle& texture) {
  // Storing under an existing name replaces the earlier handle. Each handle type has its own map,
  // so one name can hold a texture and a cube texture at once.
  sharedRegistry<TextureHandle>()[name] = texture;
}
TextureHandle getSharedTexture(const std::string& name) { return getShared<TextureHandle>(name); }

void setSharedVolumeTexture(const std::string& name, const VolumeTextureHandle& texture) {
  sharedRegistry<VolumeTextureHandle>()[name] = texture;
}
VolumeTextureHandle getSharedVolumeTexture(const std::string& name) {
  return getShared<VolumeTextureHandle>(name);
}

void setSharedCubeTexture(const std::string& name, const CubeTextureHandle& texture) {
  sharedRegistry<CubeTextureHandle>()[name] = texture;
}
CubeTextureHandle getSharedCubeTexture(const std::string& name) {
  return getShared<CubeTextureHandle>(name);
}
