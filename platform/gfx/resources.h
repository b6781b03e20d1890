// The device's resource objects, shared by both backends: textures (2D, cube, volume) with
// their level surfaces, standalone surfaces (render targets, depth-stencil, offscreen
// plain), vertex and index buffers and vertex declarations, with reference counting, lock
// bookkeeping and a CPU copy of every lockable image.  Backends attach their own object to
// each storage (`backendName`) and are told when images change.
//
// Images live on the CPU side as the original's memory layout (rows top first, pitch from
// formats.h) and are sent to the backend on unlock; images the backend draws into (render
// targets, generated mip levels) are marked `gpuNewer` and read back before a lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/formats.h"

namespace gfx {

class Backend;
class Device;

struct TextureStorage {
  DWORD type = D3DRTYPE_TEXTURE;  // TEXTURE, CUBETEXTURE, VOLUMETEXTURE or SURFACE
  FormatInfo format;
  DWORD usage = 0;
  DWORD pool = D3DPOOL_MANAGED;
  UINT width = 1, height = 1, depth = 1;
  UINT levels = 1;
  UINT faces = 1;
  DWORD autoGenFilter = D3DTEXF_LINEAR;
  DWORD lod = 0;
  uint32_t backendName = 0;
  uint32_t id = 0;  // for call logs

  struct Image {
    std::vector<uint8_t> bytes;
    bool locked = false;
    bool lockedReadOnly = false;
    bool gpuNewer = false;
  };
  std::vector<Image> images;  // face-major: face * levels + level

  UINT levelWidth(UINT level) const { return mipSize(width, level); }
  UINT levelHeight(UINT level) const { return mipSize(height, level); }
  UINT levelDepth(UINT level) const { return type == D3DRTYPE_VOLUMETEXTURE ? mipSize(depth, level) : 1; }
  UINT pitch(UINT level) const { return levelPitch(format, levelWidth(level)); }
  size_t sliceBytes(UINT level) const { return levelBytes(format, levelWidth(level), levelHeight(level)); }
  size_t imageBytes(UINT level) const { return sliceBytes(level) * levelDepth(level); }
  Image& image(UINT face, UINT level) { return images[face * levels + level]; }
  // The image's bytes, allocated (zeroed) on first use.
  std::vector<uint8_t>& bytes(UINT face, UINT level);
  bool renderTarget() const { return (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0; }
};

struct BufferStorage {
  std::vector<uint8_t> bytes;
  DWORD usage = 0;
  DWORD pool = D3DPOOL_DEFAULT;
  DWORD format = D3DFMT_VERTEXDATA;  // or INDEX16 / INDEX32
  DWORD fvf = 0;
  uint32_t backendName = 0;
  uint32_t id = 0;
  int lockCount = 0;
  UINT dirtyBegin = 0, dirtyEnd = 0;  // range written under the current locks
  // Index buffers: the largest index in the buffer, refreshed after each write.
  UINT maxIndex = 0;
};

// Reference counting as the original: starts at one, the last Release deletes.
template <class Interface>
class RefCounted : public Interface {
 public:
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ~RefCounted() override = default;

 private:
  std::atomic<ULONG> references_{1};
};

// What every resource shares: its device, the backend that holds its GL object, and the
// resource-level methods of the original that carry no behaviour here.
template <class Interface>
class DeviceResource : public RefCounted<Interface> {
 public:
  DeviceResource(Device* device, std::shared_ptr<Backend> backend)
      : device_(device), backend_(std::move(backend)) {}
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  DWORD SetPriority(DWORD priority) override {
    DWORD old = priority_;
    priority_ = priority;
    return old;
  }
  DWORD GetPriority() override { return priority_; }
  void PreLoad() override {}
  Device* device() const { return device_; }
  Backend& backend() const { return *backend_; }

 protected:
  Device* device_;
  std::shared_ptr<Backend> backend_;
  DWORD priority_ = 0;
};

class Surface;

// Common to the three texture kinds: storage, level surfaces, locks, mip generation.
template <class Interface>
class TextureBase : public DeviceResource<Interface> {
 public:
  TextureBase(Device* device, std::shared_ptr<Backend> backend, TextureStorage storage);
  ~TextureBase() override;

  D3DRESOURCETYPE GetType() override { return storage_.type; }
  DWORD SetLOD(DWORD lod) override;
  DWORD GetLOD() override { return storage_.lod; }
  DWORD GetLevelCount() override { return storage_.levels; }
  HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filter) override;
  D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return storage_.autoGenFilter; }
  void GenerateMipSubLevels() override;

  TextureStorage& storage() { return storage_; }
  Surface* surface(UINT face, UINT level);

 protected:
  HRESULT levelDesc(UINT level, D3DSURFACE_DESC* desc);
  HRESULT lock(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT unlock(UINT face, UINT level);

  TextureStorage storage_;
  std::vector<std::unique_ptr<Surface>> surfaces_;
};

class Texture final : public TextureBase<IDirect3DTexture9> {
 public:
  using TextureBase::TextureBase;
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return levelDesc(level, desc); }
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override {
    return lock(0, level, locked, rect, flags);
  }
  HRESULT UnlockRect(UINT level) override { return unlock(0, level); }
  HRESULT AddDirtyRect(const RECT*) override { return D3D_OK; }
};

class CubeTexture final : public TextureBase<IDirect3DCubeTexture9> {
 public:
  using TextureBase::TextureBase;
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return levelDesc(level, desc); }
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                   DWORD flags) override;
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;
  HRESULT AddDirtyRect(D3DCUBEMAP_FACES, const RECT*) override { return D3D_OK; }
};

class VolumeTexture final : public TextureBase<IDirect3DVolumeTexture9> {
 public:
  using TextureBase::TextureBase;
  HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override;
  HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
  HRESULT UnlockBox(UINT level) override { return unlock(0, level); }
  HRESULT AddDirtyBox(const D3DBOX*) override { return D3D_OK; }
};

// A level (or cube face level) of a texture, which shares the texture's reference count, or
// a standalone surface that owns its one-level storage.
class Surface final : public IDirect3DSurface9 {
 public:
  Surface(Device* device, IDirect3DResource9* container, TextureStorage* storage, UINT face,
          UINT level);
  // Standalone: owns the storage.
  Surface(Device* device, std::shared_ptr<Backend> backend, TextureStorage storage);
  ~Surface() override;

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  DWORD SetPriority(DWORD) override { return 0; }
  DWORD GetPriority() override { return 0; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;

  TextureStorage& storage() const { return *storage_; }
  UINT face() const { return face_; }
  UINT level() const { return level_; }
  UINT width() const { return storage_->levelWidth(level_); }
  UINT height() const { return storage_->levelHeight(level_); }

 private:
  Device* device_;
  IDirect3DResource9* container_;  // null when standalone
  std::shared_ptr<Backend> backend_;
  std::unique_ptr<TextureStorage> owned_;
  TextureStorage* storage_;
  UINT face_, level_;
  std::atomic<ULONG> references_{1};
};

template <class Interface, DWORD kType>
class Buffer : public DeviceResource<Interface> {
 public:
  Buffer(Device* device, std::shared_ptr<Backend> backend, BufferStorage storage);
  ~Buffer() override;
  D3DRESOURCETYPE GetType() override { return kType; }
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  BufferStorage& storage() { return storage_; }

 private:
  BufferStorage storage_;
};

class VertexBuffer final : public Buffer<IDirect3DVertexBuffer9, D3DRTYPE_VERTEXBUFFER> {
 public:
  using Buffer::Buffer;
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
};

class IndexBuffer final : public Buffer<IDirect3DIndexBuffer9, D3DRTYPE_INDEXBUFFER> {
 public:
  using Buffer::Buffer;
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
};

class VertexDeclaration final : public RefCounted<IDirect3DVertexDeclaration9> {
 public:
  VertexDeclaration(Device* device, std::vector<D3DVERTEXELEMENT9> elements)
      : device_(device), elements_(std::move(elements)) {}
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;
  const std::vector<D3DVERTEXELEMENT9>& elements() const { return elements_; }
  uint32_t id = 0;

 private:
  Device* device_;
  std::vector<D3DVERTEXELEMENT9> elements_;  // terminator included
};

// The largest index an index buffer holds (its whole length).
UINT largestIndex(const BufferStorage& storage);

// The texture storage behind any base texture the device hands out, or null.
TextureStorage* textureStorage(IDirect3DBaseTexture9* texture);

}  // namespace gfx
