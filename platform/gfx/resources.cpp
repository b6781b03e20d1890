// Resource objects: reference counts, descriptions, locks.  See resources.h.
#include "platform/gfx/resources.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/gfx/backend.h"
#include "platform/gfx/device.h"

namespace gfx {

std::vector<uint8_t>& TextureStorage::bytes(UINT face, UINT level) {
  std::vector<uint8_t>& data = image(face, level).bytes;
  if (data.empty()) data.assign(imageBytes(level), 0);
  return data;
}

template <class Interface>
HRESULT DeviceResource<Interface>::GetDevice(IDirect3DDevice9** device) {
  if (!device) return device_->refuse(Refusal::GetDeviceNull);
  device_->AddRef();
  *device = device_;
  return D3D_OK;
}

namespace {

const char* kindName(DWORD type) {
  switch (type) {
    case D3DRTYPE_TEXTURE: return "Texture";
    case D3DRTYPE_CUBETEXTURE: return "CubeTexture";
    case D3DRTYPE_VOLUMETEXTURE: return "VolumeTexture";
    case D3DRTYPE_VERTEXBUFFER: return "VertexBuffer";
    case D3DRTYPE_INDEXBUFFER: return "IndexBuffer";
    default: return "Surface";
  }
}

// Checks a lock rectangle against a level; block formats lock whole blocks.
bool validRect(const TextureStorage& s, UINT level, const RECT& r) {
  const LONG w = LONG(s.levelWidth(level)), h = LONG(s.levelHeight(level));
  if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || r.right > w ||
      r.bottom > h)
    return false;
  const LONG bw = LONG(s.format.blockWidth), bh = LONG(s.format.blockHeight);
  return r.left % bw == 0 && r.top % bh == 0;
}

// Locks an image, or says why it cannot.
std::optional<Refusal> lockImage(TextureStorage& s, UINT face, UINT level, const RECT* rect,
                                 const D3DBOX* box, DWORD flags, INT& pitch, INT& slicePitch,
                                 void*& bits) {
  if (level >= s.levels || face >= s.faces) return Refusal::LockLevel;
  TextureStorage::Image& image = s.image(face, level);
  if (image.locked) return Refusal::LockTwice;
  std::vector<uint8_t>& data = s.bytes(face, level);
  // Callers have read back a newer backend picture already, unless DISCARD made it moot.
  image.gpuNewer = false;
  pitch = INT(s.pitch(level));
  slicePitch = INT(s.sliceBytes(level));
  size_t offset = 0;
  if (rect) {
    if (!validRect(s, level, *rect)) return Refusal::LockRectangle;
    offset = size_t(rect->top / LONG(s.format.blockHeight)) * pitch +
             size_t(rect->left / LONG(s.format.blockWidth)) * s.format.blockBytes;
  }
  if (box) {
    if (box->Left >= box->Right || box->Top >= box->Bottom || box->Front >= box->Back ||
        box->Right > s.levelWidth(level) || box->Bottom > s.levelHeight(level) ||
        box->Back > s.levelDepth(level))
      return Refusal::LockBoxRange;
    offset = size_t(box->Front) * slicePitch + size_t(box->Top) * pitch +
             size_t(box->Left) * s.format.blockBytes;
  }
  image.locked = true;
  image.lockedReadOnly = (flags & D3DLOCK_READONLY) != 0;
  bits = data.data() + offset;
  return std::nullopt;
}

}  // namespace

// [SECTION] textures

template <class Interface>
TextureBase<Interface>::TextureBase(Device* device, std::shared_ptr<Backend> backend,
                                    TextureStorage storage)
    : DeviceResource<Interface>(device, std::move(backend)), storage_(std::move(storage)) {
  storage_.images.resize(size_t(storage_.faces) * storage_.levels);
  storage_.id = device->nextResourceId();
  surfaces_.resize(storage_.images.size());
  this->backend_->createTexture(storage_);
}

template <class Interface>
TextureBase<Interface>::~TextureBase() {
  this->backend_->destroyTexture(storage_);
}

template <class Interface>
Surface* TextureBase<Interface>::surface(UINT face, UINT level) {
  if (face >= storage_.faces || level >= storage_.levels) return nullptr;
  std::unique_ptr<Surface>& s = surfaces_[face * storage_.levels + level];
  if (!s) s = std::make_unique<Surface>(this->device_, this, &storage_, face, level);
  return s.get();
}

template <class Interface>
DWORD TextureBase<Interface>::SetLOD(DWORD lod) {
  DWORD old = storage_.lod;
  if (storage_.pool == D3DPOOL_MANAGED) storage_.lod = std::min(lod, storage_.levels - 1);
  return old;
}

template <class Interface>
HRESULT TextureBase<Interface>::SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filter) {
  if (filter != D3DTEXF_POINT && filter != D3DTEXF_LINEAR)
    return this->device_->refuse(Refusal::AutoGenFilter);
  storage_.autoGenFilter = filter;
  return D3D_OK;
}

template <class Interface>
void TextureBase<Interface>::GenerateMipSubLevels() {
  this->device_->log().add("GenerateMipSubLevels", ResourceName{kindName(storage_.type), storage_.id});
  if (storage_.levels < 2 || storage_.format.blockWidth > 1) return;
  this->backend_->generateMipmaps(storage_);
  for (UINT face = 0; face < storage_.faces; ++face)
    for (UINT level = 1; level < storage_.levels; ++level)
      storage_.image(face, level).gpuNewer = true;
}

template <class Interface>
HRESULT TextureBase<Interface>::levelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (!desc || level >= storage_.levels) return this->device_->refuse(Refusal::LevelDescArguments);
  *desc = {storage_.format.format, D3DRTYPE_SURFACE, storage_.usage, storage_.pool,
           D3DMULTISAMPLE_NONE, 0, storage_.levelWidth(level), storage_.levelHeight(level)};
  return D3D_OK;
}

template <class Interface>
HRESULT TextureBase<Interface>::lock(UINT face, UINT level, D3DLOCKED_RECT* locked,
                                     const RECT* rect, DWORD flags) {
  this->device_->log().add("LockRect", ResourceName{kindName(storage_.type), storage_.id}, face,
                           level, Hex{flags});
  if (!locked) return this->device_->refuse(Refusal::LockResultNull);
  INT slicePitch = 0;
  if (face < storage_.faces && level < storage_.levels &&
      storage_.image(face, level).gpuNewer && !(flags & D3DLOCK_DISCARD))
    this->backend_->readImage(storage_, face, level);
  if (auto refusal = lockImage(storage_, face, level, rect, nullptr, flags, locked->Pitch,
                               slicePitch, locked->pBits))
    return this->device_->refuse(*refusal);
  return D3D_OK;
}

template <class Interface>
HRESULT TextureBase<Interface>::unlock(UINT face, UINT level) {
  this->device_->log().add("UnlockRect", ResourceName{kindName(storage_.type), storage_.id}, face,
                           level);
  if (face >= storage_.faces || level >= storage_.levels)
    return this->device_->refuse(Refusal::UnlockLevel);
  TextureStorage::Image& image = storage_.image(face, level);
  if (!image.locked) return this->device_->refuse(Refusal::UnlockNotLocked);
  image.locked = false;
  if (!image.lockedReadOnly) {
    this->backend_->uploadImage(storage_, face, level);
    if (level == 0 && (storage_.usage & D3DUSAGE_AUTOGENMIPMAP)) GenerateMipSubLevels();
  }
  return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** result) {
  if (!result || level >= storage_.levels) return device_->refuse(Refusal::SurfaceLevelArguments);
  *result = surface(0, level);
  (*result)->AddRef();
  return D3D_OK;
}

HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level,
                                       IDirect3DSurface9** result) {
  if (!result || face >= 6 || level >= storage_.levels)
    return device_->refuse(Refusal::CubeMapSurfaceArguments);
  *result = surface(face, level);
  (*result)->AddRef();
  return D3D_OK;
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked,
                              const RECT* rect, DWORD flags) {
  return face < 6 ? lock(face, level, locked, rect, flags) : device_->refuse(Refusal::CubeFace);
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
  return face < 6 ? unlock(face, level) : device_->refuse(Refusal::CubeFace);
}

HRESULT VolumeTexture::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) {
  if (!desc || level >= storage_.levels) return device_->refuse(Refusal::LevelDescArguments);
  *desc = {storage_.format.format, D3DRTYPE_VOLUME, storage_.usage, storage_.pool,
           storage_.levelWidth(level), storage_.levelHeight(level), storage_.levelDepth(level)};
  return D3D_OK;
}

HRESULT VolumeTexture::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box,
                               DWORD flags) {
  device_->log().add("LockBox", ResourceName{"VolumeTexture", storage_.id}, level, Hex{flags});
  if (!locked) return device_->refuse(Refusal::LockResultNull);
  if (auto refusal = lockImage(storage_, 0, level, nullptr, box, flags, locked->RowPitch,
                               locked->SlicePitch, locked->pBits))
    return device_->refuse(*refusal);
  return D3D_OK;
}

template class TextureBase<IDirect3DTexture9>;
template class TextureBase<IDirect3DCubeTexture9>;
template class TextureBase<IDirect3DVolumeTexture9>;

TextureStorage* textureStorage(IDirect3DBaseTexture9* texture) {
  if (!texture) return nullptr;
  switch (texture->GetType()) {
    case D3DRTYPE_TEXTURE: return &static_cast<Texture*>(texture)->storage();
    case D3DRTYPE_CUBETEXTURE: return &static_cast<CubeTexture*>(texture)->storage();
    case D3DRTYPE_VOLUMETEXTURE: return &static_cast<VolumeTexture*>(texture)->storage();
    default: return nullptr;
  }
}

// [SECTION] surfaces

Surface::Surface(Device* device, IDirect3DResource9* container, TextureStorage* storage,
                 UINT face, UINT level)
    : device_(device), container_(container), storage_(storage), face_(face), level_(level) {}

Surface::Surface(Device* device, std::shared_ptr<Backend> backend, TextureStorage storage)
    : device_(device),
      container_(nullptr),
      backend_(std::move(backend)),
      owned_(std::make_unique<TextureStorage>(std::move(storage))),
      storage_(owned_.get()),
      face_(0),
      level_(0) {
  owned_->images.resize(1);
  owned_->id = device->nextResourceId();
  backend_->createTexture(*owned_);
}

Surface::~Surface() {
  if (owned_) backend_->destroyTexture(*owned_);
}

ULONG Surface::AddRef() { return container_ ? container_->AddRef() : ++references_; }

ULONG Surface::Release() {
  if (container_) return container_->Release();
  ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT Surface::GetDevice(IDirect3DDevice9** device) {
  if (!device) return device_->refuse(Refusal::GetDeviceNull);
  device_->AddRef();
  *device = device_;
  return D3D_OK;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return device_->refuse(Refusal::DescNull);
  *desc = {storage_->format.format, D3DRTYPE_SURFACE, storage_->usage, storage_->pool,
           D3DMULTISAMPLE_NONE, 0, width(), height()};
  return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  device_->log().add("LockRect", ResourceName{"Surface", storage_->id}, face_, level_, Hex{flags});
  if (!locked) return device_->refuse(Refusal::LockResultNull);
  if (level_ < storage_->levels && storage_->image(face_, level_).gpuNewer &&
      !(flags & D3DLOCK_DISCARD))
    device_->backend().readImage(*storage_, face_, level_);
  INT slicePitch = 0;
  if (auto refusal = lockImage(*storage_, face_, level_, rect, nullptr, flags, locked->Pitch,
                               slicePitch, locked->pBits))
    return device_->refuse(*refusal);
  return D3D_OK;
}

HRESULT Surface::UnlockRect() {
  device_->log().add("UnlockRect", ResourceName{"Surface", storage_->id}, face_, level_);
  TextureStorage::Image& image = storage_->image(face_, level_);
  if (!image.locked) return device_->refuse(Refusal::UnlockNotLocked);
  image.locked = false;
  if (!image.lockedReadOnly) device_->backend().uploadImage(*storage_, face_, level_);
  return D3D_OK;
}

// [SECTION] buffers

UINT largestIndex(const BufferStorage& s) {
  UINT largest = 0;
  const uint8_t* bytes = s.bytes.data();
  if (s.format == D3DFMT_INDEX32) {
    for (size_t i = 0; i + 4 <= s.bytes.size(); i += 4) {
      uint32_t v;
      std::memcpy(&v, bytes + i, 4);
      largest = std::max<UINT>(largest, v);
    }
  } else {
    for (size_t i = 0; i + 2 <= s.bytes.size(); i += 2) {
      uint16_t v;
      std::memcpy(&v, bytes + i, 2);
      largest = std::max<UINT>(largest, v);
    }
  }
  return largest;
}

template <class Interface, DWORD kType>
Buffer<Interface, kType>::Buffer(Device* device, std::shared_ptr<Backend> backend,
                                 BufferStorage storage)
    : DeviceResource<Interface>(device, std::move(backend)), storage_(std::move(storage)) {
  storage_.id = device->nextResourceId();
  this->backend_->createBuffer(storage_);
}

template <class Interface, DWORD kType>
Buffer<Interface, kType>::~Buffer() {
  this->backend_->destroyBuffer(storage_);
}

template <class Interface, DWORD kType>
HRESULT Buffer<Interface, kType>::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  this->device_->log().add("Lock", ResourceName{kindName(kType), storage_.id}, offset, size,
                           Hex{flags});
  const UINT length = UINT(storage_.bytes.size());
  if (!data) return this->device_->refuse(Refusal::BufferLockResultNull);
  if (offset == 0 && size == 0) size = length;
  if (offset > length || size > length - offset) {
    *data = nullptr;
    return this->device_->refuse(Refusal::BufferLockRange);
  }
  if (!(flags & D3DLOCK_READONLY)) {
    if (storage_.lockCount == 0 || storage_.dirtyBegin == storage_.dirtyEnd) {
      storage_.dirtyBegin = offset;
      storage_.dirtyEnd = offset + size;
    } else {
      storage_.dirtyBegin = std::min(storage_.dirtyBegin, offset);
      storage_.dirtyEnd = std::max(storage_.dirtyEnd, offset + size);
    }
  }
  ++storage_.lockCount;
  *data = storage_.bytes.data() + offset;
  return D3D_OK;
}

template <class Interface, DWORD kType>
HRESULT Buffer<Interface, kType>::Unlock() {
  this->device_->log().add("Unlock", ResourceName{kindName(kType), storage_.id});
  if (storage_.lockCount == 0) return this->device_->refuse(Refusal::UnlockNotLocked);
  if (--storage_.lockCount == 0 && storage_.dirtyEnd > storage_.dirtyBegin) {
    if (kType == D3DRTYPE_INDEXBUFFER) storage_.maxIndex = largestIndex(storage_);
    this->backend_->uploadBuffer(storage_, storage_.dirtyBegin,
                                 storage_.dirtyEnd - storage_.dirtyBegin);
    storage_.dirtyBegin = storage_.dirtyEnd = 0;
  }
  return D3D_OK;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
  if (!desc) return device_->refuse(Refusal::DescNull);
  BufferStorage& s = storage();
  *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, s.usage, s.pool, UINT(s.bytes.size()), s.fvf};
  return D3D_OK;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
  if (!desc) return device_->refuse(Refusal::DescNull);
  BufferStorage& s = storage();
  *desc = {s.format, D3DRTYPE_INDEXBUFFER, s.usage, s.pool, UINT(s.bytes.size())};
  return D3D_OK;
}

template class Buffer<IDirect3DVertexBuffer9, D3DRTYPE_VERTEXBUFFER>;
template class Buffer<IDirect3DIndexBuffer9, D3DRTYPE_INDEXBUFFER>;

// [SECTION] vertex declarations

HRESULT VertexDeclaration::GetDevice(IDirect3DDevice9** device) {
  if (!device) return device_->refuse(Refusal::GetDeviceNull);
  device_->AddRef();
  *device = device_;
  return D3D_OK;
}

HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) {
  if (!count) return device_->refuse(Refusal::DeclarationCountNull);
  if (elements) std::memcpy(elements, elements_.data(), elements_.size() * sizeof(D3DVERTEXELEMENT9));
  *count = UINT(elements_.size());
  return D3D_OK;
}

}  // namespace gfx
