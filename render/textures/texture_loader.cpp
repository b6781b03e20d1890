// Textures from files: four mip levels, the default pool, and opaque black as the colour key,
// as the original loader asked for them.
#include "render/textures/texture_loader.h"

#include "core/process_state.h"
#include "platform/image/d3dx_texture.h"

namespace {

// Four mip levels are requested whatever the image size. Width and height of 0 take the file's own
// size.
constexpr UINT kLoadedMipLevels = 4;
constexpr D3DCOLOR kLoadedColorKey = 0xFF000000;

}  // namespace

bool RwDataHandler_Texture::load(const void* data, uint32_t size, void*& object,
                                 std::string& error) {
  IDirect3DTexture9* texture = nullptr;
  // Success is reported whatever the decoder returns, and the error string is left as it was. A
  // failed decode leaves the pointer null.
  D3DXCreateTextureFromFileInMemoryEx(device, data, size, 0, 0, kLoadedMipLevels,
                                      dynamic ? D3DUSAGE_DYNAMIC : 0,
                                      dynamic ? D3DFMT_A8R8G8B8 : D3DFMT_FROM_FILE,
                                      D3DPOOL_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, kLoadedColorKey,
                                      nullptr, nullptr, &texture);
  object = texture;
  return true;
}

bool RwDataHandler_VolumeTexture::load(const void* data, uint32_t size, void*& object,
                                       std::string& error) {
  IDirect3DVolumeTexture9* texture = nullptr;
  // Size, levels and format all come from the file.
  D3DXCreateVolumeTextureFromFileInMemory(device, data, size, &texture);
  object = texture;
  return true;
}

bool RwDataHandler_CubeTexture::load(const void* data, uint32_t size, void*& object,
                                     std::string& error) {
  IDirect3DCubeTexture9* texture = nullptr;
  // Size, levels and format all come from the file, as for volume textures.
  D3DXCreateCubeTextureFromFileInMemory(device, data, size, &texture);
  object = texture;
  return true;
}
