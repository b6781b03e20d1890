// Resource creation: argument checks, then storage for the backend to fill.  Sizes of zero,
// unknown formats, impossible level counts and render targets outside the default pool are
// refused with D3DERR_INVALIDCALL and a null result, as the original does.
#include <optional>

#include "platform/gfx/device.h"
#include "platform/gfx/vertex_layout.h"

namespace gfx {

namespace {

// The limit applies to width, height and depth alike, for every texture kind and surface.
constexpr UINT kMaxTextureSize = 8192;

// Accepts any pool numerically at or below D3DPOOL_SCRATCH, so it depends on that being the last
// pool value.
bool validPool(DWORD pool) { return pool <= D3DPOOL_SCRATCH; }

// Levels of a new texture: 0 asks for the full chain.
bool resolveLevels(UINT& levels, UINT width, UINT height, UINT depth) {
  // levels is updated in place so the caller stores the resolved count. 0 becomes the full chain,
  // and any count above the full chain fails.
  const UINT full = fullMipCount(width, height, depth);
  if (levels == 0) levels = full;
  return levels <= full;
}

// Why a texture or surface of these arguments cannot exist, if it cannot.
std::optional<Refusal> checkTexture(UINT width, UINT height, UINT depth, UINT& levels,
                                    DWORD usage, const FormatInfo& format, DWORD pool) {
  // The checks run in a fixed order and the first failure names the refusal, so a zero-sized
  // texture in an unknown format reports TextureSize.
  if (width == 0 || height == 0 || depth == 0 || width > kMaxTextureSize ||
      height > kMaxTextureSize || depth > kMaxTextureSize)
    return Refusal::TextureSize;
  if (!format.supported || !validPool(pool)) return Refusal::TextureFormatOrPool;
  // Render targets and depth surfaces may only live in the default pool.
  if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT)
    return Refusal::TargetNotInDefaultPool;
  // A depth format and the depth-stencil usage must come together; either one without the other is
  // refused.
  if (format.depth && !(usage & D3DUSAGE_DEPTHSTENCIL)) return Refusal::DepthFormatWithoutUsage;
  if (!format.depth && (usage & D3DUSAGE_DEPTHSTENCIL)) return Refusal::DepthUsageWithoutFormat;
  // Levels are resolved last, so levels stays unchanged whenever an earlier check fails.
  if (!resolveLevels(levels, width, height, depth)) return Refusal::TextureLevels;
  return std::nullopt;
}

// Only copies the arguments into a TextureStorage; in this file faces is 6 for cube textures and 1
// otherwise.
TextureStorage textureStorage(DWORD type, UINT width, UINT height, UINT depth, UINT levels,
                              UINT faces, DWORD usage, const FormatInfo& format, DWORD pool) {
  TextureStorage s;
  s.type = type;
  s.format = format;
  s.usage = usage;
  s.pool = pool;
  s.width = width;
  s.height = height;
  s.depth = depth;
  s.levels = levels;
  s.faces = faces;
  return s;
}

}  // namespace

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                              D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture,
                              void** sharedHandle) {
  log_.add("CreateTexture", width, height, levels, Hex{usage}, format, pool);
  const FormatInfo info = formatInfo(format);
  // The output pointer is checked before the arguments, so a null result reports CreateResultNull
  // whatever else is wrong.
  if (!texture) return refuse(Refusal::CreateResultNull, texture);
  // A 2D texture is checked as depth 1.
  if (auto refusal = checkTexture(width, height, 1, levels, usage, info, pool))
    return refuse(*refusal, texture);
  *texture = new Texture(this, backend_, textureStorage(D3DRTYPE_TEXTURE, width, height, 1,
                                                        levels, 1, usage, info, pool));
  return D3D_OK;
}

HRESULT Device::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels,
                                    DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DVolumeTexture9** texture, void** sharedHandle) {
  log_.add("CreateVolumeTexture", width, height, depth, levels, Hex{usage}, format, pool);
  const FormatInfo info = formatInfo(format);
  if (!texture) return refuse(Refusal::CreateResultNull, texture);
  // Volume textures can be neither render targets nor depth surfaces. This is tested before
  // checkTexture, so such usage reports VolumeTextureUsage rather than TargetNotInDefaultPool.
  if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))
    return refuse(Refusal::VolumeTextureUsage, texture);
  if (auto refusal = checkTexture(width, height, depth, levels, usage, info, pool))
    return refuse(*refusal, texture);
  *texture = new VolumeTexture(this, backend_,
                               textureStorage(D3DRTYPE_VOLUMETEXTURE, width, height, depth,
                                              levels, 1, usage, info, pool));
  return D3D_OK;
}

HRESULT Device::CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format,
                                  D3DPOOL pool, IDirect3DCubeTexture9** texture,
                                  void** sharedHandle) {
  log_.add("CreateCubeTexture", edgeLength, levels, Hex{usage}, format, pool);
  const FormatInfo info = formatInfo(format);
  if (!texture) return refuse(Refusal::CreateResultNull, texture);
  // A cube is checked as a square of edgeLength with depth 1, and its six faces share those
  // levels.
  if (auto refusal = checkTexture(edgeLength, edgeLength, 1, levels, usage, info, pool))
    return refuse(*refusal, texture);
  *texture = new CubeTexture(this, backend_,
                             textureStorage(D3DRTYPE_CUBETEXTURE, edgeLength, edgeLength, 1,
                                            levels, 6, usage, info, pool));
  return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** buffer, void** sharedHandle) {
  log_.add("CreateVertexBuffer", length, Hex{usage}, Hex{fvf}, pool);
  if (!buffer) return refuse(Refusal::CreateResultNull, buffer);
  // The buffer is zero-filled to length bytes; fvf is only stored and is not checked against
  // length.
  if (length == 0 || !validPool(pool)) return refuse(Refusal::BufferLengthOrPool, buffer);
  BufferStorage s;
  s.bytes.assign(length, 0);
  s.usage = usage;
  s.pool = pool;
  s.fvf = fvf;
  *buffer = new VertexBuffer(this, backend_, std::move(s));
  return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, void** sharedHandle) {
  log_.add("CreateIndexBuffer", length, Hex{usage}, format, pool);
  if (!buffer) return refuse(Refusal::CreateResultNull, buffer);
  if (length == 0 || !validPool(pool)) return refuse(Refusal::BufferLengthOrPool, buffer);
  // Only the two index formats pass, which is what lets indexBytes treat every non-32-bit format
  // as 16-bit.
  if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)
    return refuse(Refusal::IndexBufferFormat, buffer);
  BufferStorage s;
  s.bytes.assign(length, 0);
  s.usage = usage;
  s.pool = pool;
  s.format = format;
  *buffer = new IndexBuffer(this, backend_, std::move(s));
  return D3D_OK;
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                   D3DMULTISAMPLE_TYPE multiSample, DWORD multisampleQuality,
                                   BOOL lockable, IDirect3DSurface9** surface,
                                   void** sharedHandle) {
  log_.add("CreateRenderTarget", width, height, format, multiSample, lockable);
  const FormatInfo info = formatInfo(format);
  // A blockWidth above 1 marks a block format, which is refused as a render target. Multisample
  // type, quality and lockable are logged but go no further.
  if (info.blockWidth > 1) return refuse(Refusal::RenderTargetCompressed, surface);
  return createSurface(width, height, info, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, surface);
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                          D3DMULTISAMPLE_TYPE multiSample,
                                          DWORD multisampleQuality, BOOL discard,
                                          IDirect3DSurface9** surface, void** sharedHandle) {
  log_.add("CreateDepthStencilSurface", width, height, format, multiSample, discard);
  // With depth-stencil usage, checkTexture refuses any format that is not a depth format.
  return createSurface(width, height, formatInfo(format), D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                       surface);
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format,
                                            D3DPOOL pool, IDirect3DSurface9** surface,
                                            void** sharedHandle) {
  log_.add("CreateOffscreenPlainSurface", width, height, format, pool);
  // Managed is refused for plain surfaces. With usage 0, a depth format is refused later as
  // DepthFormatWithoutUsage.
  if (pool == D3DPOOL_MANAGED) return refuse(Refusal::OffscreenManagedPool, surface);
  return createSurface(width, height, formatInfo(format), 0, pool, surface);
}

HRESULT Device::createSurface(UINT width, UINT height, const FormatInfo& format, DWORD usage,
                              DWORD pool, IDirect3DSurface9** surface) {
  // Starting at 1 rather than 0 keeps resolveLevels from asking for the full chain, so a surface
  // has one level.
  UINT levels = 1;
  if (!surface) return refuse(Refusal::CreateResultNull, surface);
  if (auto refusal = checkTexture(width, height, 1, levels, usage, format, pool))
    return refuse(*refusal, surface);
  *surface = new Surface(this, backend_,
                         textureStorage(D3DRTYPE_SURFACE, width, height, 1, 1, 1, usage, format, pool));
  return D3D_OK;
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                        IDirect3DVertexDeclaration9** declaration) {
  log_.add("CreateVertexDeclaration");
  if (!declaration) return refuse(Refusal::CreateResultNull, declaration);
  if (!elements) return refuse(Refusal::DeclarationNull, declaration);
  std::vector<D3DVERTEXELEMENT9> list;
  // Copies elements up to and including the one with Stream 0xFF, which ends the list and is kept
  // in it. i is tested before elements[i] is read, so at most MAXD3DDECLLENGTH entries are ever
  // read. A list with no end among them is refused.
  for (UINT i = 0;; ++i) {
    if (i >= MAXD3DDECLLENGTH) return refuse(Refusal::DeclarationTooLong, declaration);
    list.push_back(elements[i]);
    if (elements[i].Stream == 0xFF) break;
    // Each element before the end must name one of the kMaxStreams streams and a type whose size
    // declTypeSize knows.
    if (elements[i].Stream >= kMaxStreams || declTypeSize(elements[i].Type) == 0)
      return refuse(Refusal::DeclarationElement, declaration);
  }
  auto* decl = new VertexDeclaration(this, std::move(list));
  // The fresh id lets currentLayout tell this declaration apart from the one it last built a
  // layout for.
  decl->id = nextResourceId();
  *declaration = decl;
  return D3D_OK;
}

}  // namespace gfx
