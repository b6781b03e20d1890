// Texture creation from bytes: the file is decoded (or located, for DDS), the texture is made
// at the chosen size, levels and format, and each level is written through LockRect/LockBox.
#include "platform/image/d3dx_texture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/formats.h"
#include "platform/image/dds_reader.h"
#include "platform/image/dds_writer.h"
#include "platform/image/image_decoder.h"
#include "platform/image/image_resample.h"
#include "platform/image/pixel_convert.h"

namespace {

// Returns 1 for 0 and 512 for 300.
UINT roundUpToPowerOfTwo(UINT value) {
  UINT result = 1;
  while (result < value) result <<= 1;
  return result;
}

// The edge the caller asked for, or the file's (rounded up to a power of two for the defaults,
// unless the file's data is to be kept as it stands).
UINT chooseEdge(UINT requested, UINT fromFile, bool keepFileSize) {
  // 0 and D3DX_DEFAULT both mean the default edge: a 300-pixel file edge becomes 512, or stays 300
  // when keepFileSize is set.
  if (requested == 0 || requested == D3DX_DEFAULT)
    return keepFileSize ? fromFile : roundUpToPowerOfTwo(fromFile);
  // These two requests take the file's edge with no rounding.
  if (requested == D3DX_DEFAULT_NONPOW2 || requested == D3DX_FROM_FILE) return fromFile;
  return requested;
}

// The result never exceeds fullChain: with a fullChain of 9, a request of 20 gives 9, and
// D3DX_FROM_FILE with a 12-level file also gives 9.
UINT chooseLevels(UINT requested, UINT fullChain, UINT fromFile) {
  if (requested == 0 || requested == D3DX_DEFAULT) return fullChain;
  if (requested == D3DX_FROM_FILE) return std::min(fromFile, fullChain);
  return std::min(requested, fullChain);
}

// Both values mean the texture keeps the file's format.
bool isFileFormat(D3DFORMAT format) { return format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE; }

// Formats the device stores as they are but that are not turned into ARGB here (DXT, floats):
// a DDS file in one of them is copied untouched when its format is kept.
bool keepsRawData(D3DFORMAT format) {
  // DXT1, DXT3 and DXT5 are listed because they count as raw even though canConvertToArgb may
  // accept them; a format the device does not support is never raw.
  return gfx::formatInfo(format).supported &&
         (!canConvertToArgb(format) || format == D3DFMT_DXT1 || format == D3DFMT_DXT3 ||
          format == D3DFMT_DXT5);
}

// Copies rowBytes from each row, letting the lock pitch and the source pitch differ; the caller
// must make sure both buffers hold rows rows.
void copyRows(uint8_t* destination, size_t destinationPitch, const uint8_t* source,
              size_t sourcePitch, size_t rowBytes, size_t rows) {
  for (size_t row = 0; row < rows; ++row)
    std::memcpy(destination + row * destinationPitch, source + row * sourcePitch, rowBytes);
}

void writeArgb(const D3DLOCKED_RECT& locked, const ArgbImage& image) {
  // The source is tightly packed at four bytes per pixel, so the image must not be wider or taller
  // than the locked level.
  copyRows(static_cast<uint8_t*>(locked.pBits), static_cast<size_t>(locked.Pitch),
           reinterpret_cast<const uint8_t*>(image.pixels.data()), image.width * size_t{4},
           image.width * size_t{4}, static_cast<size_t>(image.height));
}

void writeRaw(const D3DLOCKED_RECT& locked, const uint8_t* file, const DdsSubresource& s) {
  // The row count comes from the two pitches rather than the height, so a slicePitch of 128 with a
  // rowPitch of 32 copies 4 rows; only the first slice is written.
  copyRows(static_cast<uint8_t*>(locked.pBits), static_cast<size_t>(locked.Pitch), file + s.offset,
           s.rowPitch, s.rowPitch, s.slicePitch / s.rowPitch);
}

// Converts one slice, found at offset + slice * slicePitch in the file, into a tightly packed
// width by height ARGB image.
ArgbImage sliceToArgb(const uint8_t* file, const DdsFile& dds, const DdsSubresource& s,
                      uint32_t slice) {
  ArgbImage image;
  image.width = static_cast<int>(s.width);
  image.height = static_cast<int>(s.height);
  image.pixels.resize(size_t{s.width} * s.height);
  convertToArgb(dds.format, file + s.offset + slice * s.slicePitch, s.rowPitch, s.width, s.height,
                image.pixels.data());
  return image;
}

void applyColorKey(ArgbImage& image, D3DCOLOR colorKey) {
  // A key of 0 turns keying off.
  if (colorKey == 0) return;
  // Only pixels equal to the key in all four channels, alpha included, are replaced, and they
  // become transparent black.
  for (uint32_t& pixel : image.pixels)
    if (pixel == colorKey) pixel = 0;
}

// Writes the ARGB levels of one face: level 0 from `top`, each further level from the file
// while it has that level (only passed when the texture has the file's size), else halved from
// the level above.
template <class LockLevel, class UnlockLevel>
void writeArgbChain(ArgbImage top, UINT levels, const uint8_t* file, const DdsFile* dds,
                    UINT face, D3DCOLOR colorKey, LockLevel lockLevel, UnlockLevel unlockLevel) {
  ArgbImage level = std::move(top);
  for (UINT index = 0; index < levels; ++index) {
    if (index > 0) {
      // File levels are used only while the file has them; later levels are halved from the last
      // one written.
      const bool fromFile = dds != nullptr && index < dds->levels;
      level = fromFile ? sliceToArgb(file, *dds, dds->subresource(face, index), 0)
                       : halveImage(level);
      // Halved levels come from a level that is already keyed, so only levels read from the file
      // need the key here.
      if (fromFile) applyColorKey(level, colorKey);
    }
    D3DLOCKED_RECT locked{};
    // A level that fails to lock is skipped, but it still serves as the source for the next
    // halving.
    if (FAILED(lockLevel(index, locked))) continue;
    writeArgb(locked, level);
    unlockLevel(index);
  }
}

void fillInfo(D3DXIMAGE_INFO* info, UINT width, UINT height, UINT depth, UINT levels,
              D3DFORMAT format, D3DRESOURCETYPE type, DWORD fileFormat) {
  // A null info pointer is allowed and leaves nothing written.
  if (info != nullptr) *info = {width, height, depth, levels, format, type, fileFormat};
}

// Encodes each wide code unit on its own as one to three UTF-8 bytes: U+00E9 gives 0xC3 0xA9.
std::string narrowName(const wchar_t* name) {
  std::string result;
  for (; *name != 0; ++name) {
    const uint32_t c = static_cast<uint32_t>(*name);
    if (c < 0x80) {
      result += static_cast<char>(c);
    } else if (c < 0x800) {
      result += static_cast<char>(0xC0 | c >> 6);
      result += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      result += static_cast<char>(0xE0 | (c >> 12 & 0x0F));
      result += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      result += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return result;
}

// A surface's bytes, tightly packed; render targets that cannot be locked are copied to system
// memory first.
bool readSurface(IDirect3DSurface9* surface, std::vector<uint8_t>& bytes) {
  D3DSURFACE_DESC desc{};
  surface->GetDesc(&desc);
  const gfx::FormatInfo format = gfx::formatInfo(desc.Format);
  // Pitch and row count describe the tightly packed output, not the lock's pitch.
  const size_t pitch = gfx::levelPitch(format, desc.Width);
  const size_t rows = gfx::levelRows(format, desc.Height);
  IDirect3DSurface9* readable = surface;
  // The extra reference lets the code release readable at the end whether it is this surface or a
  // system-memory copy.
  readable->AddRef();
  D3DLOCKED_RECT locked{};
  // When a read-only lock fails, the surface's contents are copied through GetRenderTargetData
  // into a new system-memory surface of the same size and format, and that copy is locked instead.
  if (FAILED(readable->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    readable->Release();
    readable = nullptr;
    IDirect3DDevice9* owner = nullptr;
    // GetDevice hands back a referenced device, which is released once the copy has been
    // attempted.
    surface->GetDevice(&owner);
    if (owner == nullptr) return false;
    const bool copied =
        SUCCEEDED(owner->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                     D3DPOOL_SYSTEMMEM, &readable, nullptr)) &&
        SUCCEEDED(owner->GetRenderTargetData(surface, readable)) &&
        SUCCEEDED(readable->LockRect(&locked, nullptr, D3DLOCK_READONLY));
    owner->Release();
    if (!copied) {
      // readable is null here unless the offscreen surface was created.
      if (readable != nullptr) readable->Release();
      return false;
    }
  }
  bytes.resize(pitch * rows);
  copyRows(bytes.data(), pitch, static_cast<const uint8_t*>(locked.pBits),
           static_cast<size_t>(locked.Pitch), pitch, rows);
  readable->UnlockRect();
  // Drops either the reference added above or the only reference to the temporary copy.
  readable->Release();
  return true;
}

// Takes over the reference the caller got from GetSurfaceLevel or GetCubeMapSurface; a null
// surface from a failed get counts as a failure.
bool readSurfaceAndRelease(IDirect3DSurface9* surface, std::vector<uint8_t>& bytes) {
  if (surface == nullptr) return false;
  const bool ok = readSurface(surface, bytes);
  surface->Release();
  return ok;
}

// Fills in the header fields and the pixel buffers, with faces as the outer loop and levels as the
// inner one. Each buffer is tightly packed, and for volumes each buffer holds one whole level with
// its slices following each other.
bool collectTexture(IDirect3DBaseTexture9* texture, DdsFile& layout,
                    std::vector<std::vector<uint8_t>>& pixels) {
  layout.levels = texture->GetLevelCount();
  const D3DRESOURCETYPE type = texture->GetType();
  if (type == D3DRTYPE_TEXTURE || type == D3DRTYPE_CUBETEXTURE) {
    D3DSURFACE_DESC desc{};
    const bool cube = type == D3DRTYPE_CUBETEXTURE;
    auto* plain = cube ? nullptr : static_cast<IDirect3DTexture9*>(texture);
    auto* cubeTexture = cube ? static_cast<IDirect3DCubeTexture9*>(texture) : nullptr;
    if (cube ? FAILED(cubeTexture->GetLevelDesc(0, &desc)) : FAILED(plain->GetLevelDesc(0, &desc)))
      return false;
    layout.kind = cube ? DdsKind::CubeTexture : DdsKind::Texture;
    layout.faces = cube ? 6 : 1;
    layout.format = desc.Format;
    layout.width = desc.Width;
    layout.height = desc.Height;
    for (UINT face = 0; face < layout.faces; ++face) {
      for (UINT level = 0; level < layout.levels; ++level) {
        IDirect3DSurface9* surface = nullptr;
        if (cube)
          cubeTexture->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), level, &surface);
        else
          plain->GetSurfaceLevel(level, &surface);
        // The buffer is added before the read, so a failure returns false with a partly filled
        // list.
        pixels.emplace_back();
        if (!readSurfaceAndRelease(surface, pixels.back())) return false;
      }
    }
    return true;
  }
  // Any other resource type cannot be saved.
  if (type != D3DRTYPE_VOLUMETEXTURE) return false;
  auto* volume = static_cast<IDirect3DVolumeTexture9*>(texture);
  D3DVOLUME_DESC desc{};
  if (FAILED(volume->GetLevelDesc(0, &desc))) return false;
  layout.kind = DdsKind::VolumeTexture;
  layout.format = desc.Format;
  layout.width = desc.Width;
  layout.height = desc.Height;
  layout.depth = desc.Depth;
  const gfx::FormatInfo format = gfx::formatInfo(desc.Format);
  for (UINT level = 0; level < layout.levels; ++level) {
    const UINT w = gfx::mipSize(desc.Width, level), h = gfx::mipSize(desc.Height, level),
               d = gfx::mipSize(desc.Depth, level);
    // Each slice is repacked from the lock's row and slice pitches into pitch by rows bytes at
    // slice * pitch * rows.
    const size_t pitch = gfx::levelPitch(format, w), rows = gfx::levelRows(format, h);
    D3DLOCKED_BOX locked{};
    if (FAILED(volume->LockBox(level, &locked, nullptr, D3DLOCK_READONLY))) return false;
    std::vector<uint8_t> bytes(pitch * rows * d);
    for (UINT slice = 0; slice < d; ++slice)
      copyRows(bytes.data() + slice * pitch * rows, pitch,
               static_cast<const uint8_t*>(locked.pBits) + slice * size_t(locked.SlicePitch),
               static_cast<size_t>(locked.RowPitch), pitch, rows);
    volume->UnlockBox(level);
    pixels.push_back(std::move(bytes));
  }
  return true;
}

}  // namespace

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels,
                          DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture) {
  if (device == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  // 0 or D3DX_DEFAULT gives a 256-pixel edge.
  if (width == 0 || width == D3DX_DEFAULT) width = 256;
  if (height == 0 || height == D3DX_DEFAULT) height = 256;
  if (width > kMaxImageEdge || height > kMaxImageEdge) return D3DERR_INVALIDCALL;
  // The file level count passed is 1, so D3DX_FROM_FILE creates a single level.
  const UINT levels = chooseLevels(mipLevels, gfx::fullMipCount(width, height), 1);
  // With no file to take the format from, UNKNOWN and FROM_FILE become A8R8G8B8.
  if (isFileFormat(format)) format = D3DFMT_A8R8G8B8;
  return device->CreateTexture(width, height, levels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateCubeTexture(IDirect3DDevice9* device, UINT size, UINT mipLevels, DWORD usage,
                              D3DFORMAT format, D3DPOOL pool, IDirect3DCubeTexture9** texture) {
  if (device == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  // Same defaults as D3DXCreateTexture, with one edge for all six faces.
  if (size == 0 || size == D3DX_DEFAULT) size = 256;
  if (size > kMaxImageEdge) return D3DERR_INVALIDCALL;
  const UINT levels = chooseLevels(mipLevels, gfx::fullMipCount(size, size), 1);
  if (isFileFormat(format)) format = D3DFMT_A8R8G8B8;
  return device->CreateCubeTexture(size, levels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data,
                                            UINT dataSize, UINT width, UINT height,
                                            UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                            D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                            PALETTEENTRY* palette, IDirect3DTexture9** texture) {
  if (device == nullptr || data == nullptr || dataSize == 0 || texture == nullptr)
    return D3DERR_INVALIDCALL;
  *texture = nullptr;
  const auto* file = static_cast<const uint8_t*>(data);
  DdsFile dds;
  ArgbImage picture;
  // A DDS file is parsed in place and must hold a plain 2D texture; any other file is decoded to
  // one ARGB image.
  const bool fromDds = isDdsFile(data, dataSize);
  if (fromDds ? !readDds(data, dataSize, dds) || dds.kind != DdsKind::Texture
              : !decodeImage(data, dataSize, picture))
    return D3DXERR_INVALIDDATA;

  const UINT fileWidth = fromDds ? dds.width : UINT(picture.width);
  const UINT fileHeight = fromDds ? dds.height : UINT(picture.height);
  const D3DFORMAT fileFormat = fromDds ? dds.format : D3DFMT_A8R8G8B8;
  // The info reports the file's own size and level count before any resizing, and any file that is
  // not DDS is reported as PNG.
  fillInfo(info, fileWidth, fileHeight, 1, fromDds ? dds.levels : 1, fileFormat, D3DRTYPE_TEXTURE,
           fromDds ? D3DXIFF_DDS : D3DXIFF_PNG);
  // DXT and float files load as they stand, whatever their size.
  const bool keepFileSize = fromDds && isFileFormat(format) && keepsRawData(fileFormat);
  // A 300x200 PNG requested at the default size becomes 512x256, while a DXT5 DDS of the same size
  // with a file format stays 300x200.
  const UINT textureWidth = chooseEdge(width, fileWidth, keepFileSize);
  const UINT textureHeight = chooseEdge(height, fileHeight, keepFileSize);
  if (textureWidth > kMaxImageEdge || textureHeight > kMaxImageEdge) return D3DERR_INVALIDCALL;

  // Raw copying also needs the texture to match the file, so an explicit size that differs sends
  // even DXT data through ARGB conversion.
  const bool raw = fromDds && isFileFormat(format) && keepsRawData(fileFormat) &&
                   textureWidth == fileWidth && textureHeight == fileHeight;
  if (fromDds && !raw && !canConvertToArgb(fileFormat)) return D3DXERR_INVALIDDATA;
  const D3DFORMAT textureFormat = raw ? fileFormat : isFileFormat(format) ? D3DFMT_A8R8G8B8 : format;
  // The conversion path writes four-byte ARGB pixels, so only the two 32-bit formats can receive
  // them.
  if (!raw && textureFormat != D3DFMT_A8R8G8B8 && textureFormat != D3DFMT_X8R8G8B8)
    return D3DERR_NOTAVAILABLE;
  UINT levels = chooseLevels(mipLevels, gfx::fullMipCount(textureWidth, textureHeight),
                             fromDds ? dds.levels : 1);
  // Raw data is never halved, so there can be no more levels than the file has.
  if (raw) levels = std::min(levels, dds.levels);

  IDirect3DTexture9* created = nullptr;
  const HRESULT hr = device->CreateTexture(textureWidth, textureHeight, levels, usage,
                                           textureFormat, pool, &created, nullptr);
  if (FAILED(hr)) return hr;
  // Each level is locked whole, with no flags.
  auto lockLevel = [&](UINT level, D3DLOCKED_RECT& locked) {
    return created->LockRect(level, &locked, nullptr, 0);
  };
  auto unlockLevel = [&](UINT level) { created->UnlockRect(level); };
  if (raw) {
    for (UINT level = 0; level < levels; ++level) {
      D3DLOCKED_RECT locked{};
      if (FAILED(lockLevel(level, locked))) continue;
      writeRaw(locked, file, dds.subresource(0, level));
      unlockLevel(level);
    }
  } else {
    ArgbImage top = fromDds ? sliceToArgb(file, dds, dds.subresource(0, 0), 0) : std::move(picture);
    // Color keying comes after resizing, so it compares against the resized pixels.
    top = resizeImage(top, static_cast<int>(textureWidth), static_cast<int>(textureHeight));
    applyColorKey(top, colorKey);
    // File levels are reused only when their sizes line up with the texture's chain.
    const bool fileLevelsFit = fromDds && textureWidth == fileWidth && textureHeight == fileHeight;
    writeArgbChain(std::move(top), levels, file, fileLevelsFit ? &dds : nullptr, 0, colorKey,
                   lockLevel, unlockLevel);
  }
  *texture = created;
  return D3D_OK;
}

HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data,
                                              UINT dataSize, IDirect3DCubeTexture9** texture) {
  if (device == nullptr || data == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  DdsFile dds;
  if (!readDds(data, dataSize, dds) || dds.kind != DdsKind::CubeTexture) return D3DXERR_INVALIDDATA;
  const auto* file = static_cast<const uint8_t*>(data);
  const bool raw = keepsRawData(dds.format);
  if (!raw && !canConvertToArgb(dds.format)) return D3DXERR_INVALIDDATA;
  // The raw path keeps the file's levels, while converted cubes always get the full chain, which
  // writeArgbChain fills by halving once the file levels run out.
  const UINT levels = raw ? dds.levels : gfx::fullMipCount(dds.width, dds.width);
  IDirect3DCubeTexture9* created = nullptr;
  // Cube faces are square, so dds.width sets the edge; usage is 0 and the pool is managed.
  const HRESULT hr = device->CreateCubeTexture(dds.width, levels, 0,
                                               raw ? dds.format : D3DFMT_A8R8G8B8,
                                               D3DPOOL_MANAGED, &created, nullptr);
  if (FAILED(hr)) return hr;
  for (UINT face = 0; face < 6; ++face) {
    const auto cubeFace = static_cast<D3DCUBEMAP_FACES>(face);
    auto lockLevel = [&](UINT level, D3DLOCKED_RECT& locked) {
      return created->LockRect(cubeFace, level, &locked, nullptr, 0);
    };
    auto unlockLevel = [&](UINT level) { created->UnlockRect(cubeFace, level); };
    if (raw) {
      for (UINT level = 0; level < levels; ++level) {
        D3DLOCKED_RECT locked{};
        if (FAILED(lockLevel(level, locked))) continue;
        writeRaw(locked, file, dds.subresource(face, level));
        unlockLevel(level);
      }
    } else {
      // A key of 0 disables color keying for cube maps.
      writeArgbChain(sliceToArgb(file, dds, dds.subresource(face, 0), 0), levels, file, &dds, face,
                     0, lockLevel, unlockLevel);
    }
  }
  *texture = created;
  return D3D_OK;
}

HRESULT D3DXCreateVolumeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data,
                                                UINT dataSize,
                                                IDirect3DVolumeTexture9** texture) {
  if (device == nullptr || data == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  DdsFile dds;
  // Only cube files are rejected here.
  if (!readDds(data, dataSize, dds) || dds.kind == DdsKind::CubeTexture) return D3DXERR_INVALIDDATA;
  const auto* file = static_cast<const uint8_t*>(data);
  // The device cannot sample block-compressed volumes (GL has no 3D S3TC textures): their
  // blocks are decoded to ARGB here.
  FormatBlock block;
  // A format with 4-pixel-wide blocks counts as block-compressed.
  const bool compressed = formatBlock(dds.format, block) && block.blockWidth == 4;
  const bool raw = keepsRawData(dds.format) && !compressed;
  if (!raw && !canConvertToArgb(dds.format)) return D3DXERR_INVALIDDATA;
  IDirect3DVolumeTexture9* created = nullptr;
  const HRESULT hr =
      device->CreateVolumeTexture(dds.width, dds.height, dds.depth, dds.levels, 0,
                                  raw ? dds.format : D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &created,
                                  nullptr);
  if (FAILED(hr)) return hr;
  for (UINT level = 0; level < dds.levels; ++level) {
    const DdsSubresource& s = dds.subresource(0, level);
    D3DLOCKED_BOX locked{};
    if (FAILED(created->LockBox(level, &locked, nullptr, 0))) continue;
    // Each slice is written at the lock's slice pitch, so file and lock layouts may differ.
    for (UINT slice = 0; slice < s.depth; ++slice) {
      auto* destination = static_cast<uint8_t*>(locked.pBits) + slice * size_t(locked.SlicePitch);
      if (raw) {
        copyRows(destination, static_cast<size_t>(locked.RowPitch),
                 file + s.offset + slice * s.slicePitch, s.rowPitch, s.rowPitch,
                 s.slicePitch / s.rowPitch);
      } else {
        // Converted slices are tightly packed at four bytes per pixel, which sets both the row
        // length and the source pitch.
        const ArgbImage image = sliceToArgb(file, dds, s, slice);
        copyRows(destination, static_cast<size_t>(locked.RowPitch),
                 reinterpret_cast<const uint8_t*>(image.pixels.data()), s.width * size_t{4},
                 s.width * size_t{4}, s.height);
      }
    }
    created->UnlockBox(level);
  }
  *texture = created;
  return D3D_OK;
}

HRESULT D3DXSaveTextureToFileW(const wchar_t* destFile, DWORD fileFormat,
                               IDirect3DBaseTexture9* texture, const PALETTEENTRY* palette) {
  // DDS is the only file format accepted.
  if (destFile == nullptr || texture == nullptr || fileFormat != D3DXIFF_DDS)
    return D3DERR_INVALIDCALL;
  DdsFile layout;
  std::vector<std::vector<uint8_t>> pixels;
  std::vector<uint8_t> bytes;
  // The whole file is built in memory before the path is opened, so a texture that cannot be read
  // leaves no file behind.
  if (!collectTexture(texture, layout, pixels) || !writeDds(layout, pixels, bytes))
    return D3DERR_INVALIDCALL;
  FILE* out = std::fopen(narrowName(destFile).c_str(), "wb");
  if (out == nullptr) return D3DERR_INVALIDCALL;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Success needs every byte written and the close to succeed.
  return std::fclose(out) == 0 && written ? D3D_OK : D3DERR_INVALIDCALL;
}
