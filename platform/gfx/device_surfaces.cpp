// Copies between surfaces and the choice of render targets.  Rectangles are checked against
// both surfaces before anything is touched; CPU-side copies work in whole pixels or blocks.
#include <algorithm>
#include <cstring>

#include "platform/gfx/device.h"

namespace gfx {

namespace {

// A static_cast of a null pointer stays null, so each caller below can refuse a missing surface by
// testing the result.
Surface* asSurface(IDirect3DSurface9* surface) { return static_cast<Surface*>(surface); }

// The whole surface, with right and bottom exclusive: a 256x128 surface gives {0, 0, 256, 128}.
RECT fullRect(Surface& s) { return {0, 0, LONG(s.width()), LONG(s.height())}; }

// Rejects empty or inverted rectangles as well as ones past an edge. Right and bottom are
// exclusive, so on a 64-wide surface right == 64 passes and 65 fails.
bool inside(const RECT& r, Surface& s) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
         r.right <= LONG(s.width()) && r.bottom <= LONG(s.height());
}

// Names the image (storage, cube face, mip level) that a surface views, which is the form the
// backend's stretch and fill calls take.
SurfaceImage imageOf(Surface& s) { return {&s.storage(), s.face(), s.level()}; }

// Makes the surface's CPU bytes current and returns them.
std::vector<uint8_t>& currentBytes(Surface& s, Backend& backend) {
  TextureStorage& storage = s.storage();
  TextureStorage::Image& image = storage.image(s.face(), s.level());
  // The GPU copy was drawn into after the CPU bytes were last valid. Reading it back and clearing
  // the flag means later calls skip the read until markDrawnInto sets the flag again.
  if (image.gpuNewer) {
    backend.readImage(storage, s.face(), s.level());
    image.gpuNewer = false;
  }
  return storage.bytes(s.face(), s.level());
}

// Callers must already have checked both rectangles and the block alignment, because nothing here
// bounds the memcpy. The destination bytes are also made current, so its pixels outside the
// rectangle keep what was drawn before the whole image is uploaded.
void copyRect(Surface& source, const RECT& rect, Surface& dest, POINT at, Backend& backend) {
  const FormatInfo& f = source.storage().format;
  const std::vector<uint8_t>& from = currentBytes(source, backend);
  std::vector<uint8_t>& to = currentBytes(dest, backend);
  const UINT fromPitch = source.storage().pitch(source.level());
  const UINT toPitch = dest.storage().pitch(dest.level());
  const UINT rows = levelRows(f, UINT(rect.bottom - rect.top));
  const UINT rowBytes = levelPitch(f, UINT(rect.right - rect.left));
  // This is the byte offset of the left edge, counted in whole blocks. With 4-wide blocks of 8
  // bytes, left 8 gives 8/4*8 = 16. A plain 4-byte format (blockWidth 1) with left 3 gives 12.
  const UINT fromX = UINT(rect.left) / f.blockWidth * f.blockBytes;
  const UINT toX = UINT(at.x) / f.blockWidth * f.blockBytes;
  for (UINT row = 0; row < rows; ++row) {
    // The row counter steps through block rows, starting at the rectangle's top divided by the
    // block height.
    const size_t fromOffset = size_t(UINT(rect.top) / f.blockHeight + row) * fromPitch + fromX;
    const size_t toOffset = size_t(UINT(at.y) / f.blockHeight + row) * toPitch + toX;
    std::memcpy(to.data() + toOffset, from.data() + fromOffset, rowBytes);
  }
  // The CPU copy only changed the destination's bytes, so its whole image is sent back to the GPU.
  backend.uploadImage(dest.storage(), dest.face(), dest.level());
}

// Marks the GPU copy as newer than the CPU bytes, so the next currentBytes reads it back. A null
// surface, such as an unset target, is ignored.
void markDrawnInto(Surface* s) {
  if (s) s->storage().image(s->face(), s->level()).gpuNewer = true;
}

}  // namespace

HRESULT Device::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect,
                              IDirect3DSurface9* dest, const POINT* destPoint) {
  log_.add("UpdateSurface");
  Surface* from = asSurface(source);
  Surface* to = asSurface(dest);
  if (!from || !to) return refuse(Refusal::CopySurfaceNull);
  if (from->storage().format.format != to->storage().format.format ||
      from->storage().format.depth)
    return refuse(Refusal::UpdateSurfaceFormats);
  // With no rectangle the whole source is copied, and with no point it lands at the destination's
  // origin.
  const RECT rect = sourceRect ? *sourceRect : fullRect(*from);
  const POINT at = destPoint ? *destPoint : POINT{0, 0};
  // The destination rectangle has the source's size placed at `at`. Source {8,4,24,12} with at
  // (32,0) gives {32,0,48,8}.
  const RECT target = {at.x, at.y, at.x + (rect.right - rect.left), at.y + (rect.bottom - rect.top)};
  const FormatInfo& f = from->storage().format;
  // Both rectangle origins must fall on block boundaries. With 4x4 blocks, a left of 6 or a point
  // x of 2 is refused.
  if (!inside(rect, *from) || !inside(target, *to) || rect.left % LONG(f.blockWidth) ||
      rect.top % LONG(f.blockHeight) || at.x % LONG(f.blockWidth) || at.y % LONG(f.blockHeight))
    return refuse(Refusal::UpdateSurfaceRect);
  copyRect(*from, rect, *to, at, *backend_);
  return D3D_OK;
}

HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) {
  log_.add("UpdateTexture");
  TextureStorage* from = textureStorage(source);
  TextureStorage* to = textureStorage(dest);
  if (!from || !to) return refuse(Refusal::UpdateTextureNull);
  if (from->type != to->type || from->format.format != to->format.format ||
      from->faces != to->faces || from->levels < to->levels)
    return refuse(Refusal::UpdateTextureMismatch);
  // Destination level 0 matches the first source level of the same size.
  UINT skip = 0;
  while (skip < from->levels && from->levelWidth(skip) > to->width) ++skip;
  // The loop above finds the first source level no wider than the destination. A 256-wide, 9-level
  // source and a 64-wide, 3-level destination give skip = 2, so destination levels 0..2 take
  // source levels 2..4. Heights must match as well.
  if (skip + to->levels > from->levels || from->levelWidth(skip) != to->width ||
      from->levelHeight(skip) != to->height)
    return refuse(Refusal::UpdateTextureSizes);
  for (UINT face = 0; face < to->faces; ++face)
    for (UINT level = 0; level < to->levels; ++level) {
      // The source's CPU bytes are copied as they stand. The destination's flag is cleared because
      // its CPU bytes are now the content the upload sends.
      to->bytes(face, level) = from->bytes(face, level + skip);
      to->image(face, level).gpuNewer = false;
      backend_->uploadImage(*to, face, level);
    }
  return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) {
  log_.add("GetRenderTargetData");
  Surface* from = asSurface(renderTarget);
  Surface* to = asSurface(dest);
  if (!from || !to) return refuse(Refusal::CopySurfaceNull);
  if (from->width() != to->width() || from->height() != to->height() ||
      from->storage().format.format != to->storage().format.format ||
      from->storage().format.depth)
    return refuse(Refusal::RenderTargetDataMismatch);
  // The read back here happens whether or not the flag is set. Clearing the flag afterwards means
  // copyRect's currentBytes does not read the source a second time.
  backend_->readImage(from->storage(), from->face(), from->level());
  from->storage().image(from->face(), from->level()).gpuNewer = false;
  copyRect(*from, fullRect(*from), *to, POINT{0, 0}, *backend_);
  return D3D_OK;
}

HRESULT Device::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect,
                            IDirect3DSurface9* dest, const RECT* destRect,
                            D3DTEXTUREFILTERTYPE filter) {
  log_.add("StretchRect", filter);
  Surface* from = asSurface(source);
  Surface* to = asSurface(dest);
  if (!from || !to) return refuse(Refusal::CopySurfaceNull);
  // The same surface cannot be both source and destination.
  if (from == to) return refuse(Refusal::StretchRectSameSurface);
  const RECT fromRect = sourceRect ? *sourceRect : fullRect(*from);
  const RECT toRect = destRect ? *destRect : fullRect(*to);
  if (!inside(fromRect, *from) || !inside(toRect, *to)) return refuse(Refusal::StretchRectRect);
  if (from->storage().format.depth != to->storage().format.depth ||
      from->storage().format.blockWidth > 1 || to->storage().format.blockWidth > 1)
    return refuse(Refusal::StretchRectFormats);
  // Only D3DTEXF_NONE, POINT and LINEAR pass. Anisotropic and higher filters are refused.
  if (filter > D3DTEXF_LINEAR) return refuse(Refusal::StretchRectFilter);
  backend_->stretchRect(imageOf(*from), fromRect, imageOf(*to), toRect, filter);
  // The backend wrote into the destination's GPU copy, so its CPU bytes are now stale.
  markDrawnInto(to);
  return D3D_OK;
}

HRESULT Device::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) {
  log_.add("ColorFill", Hex{color});
  Surface* target = asSurface(surface);
  if (!target) return refuse(Refusal::CopySurfaceNull);
  // Depth formats and block-compressed formats cannot be filled.
  if (target->storage().format.depth || target->storage().format.blockWidth > 1)
    return refuse(Refusal::ColorFillFormat);
  const RECT area = rect ? *rect : fullRect(*target);
  if (!inside(area, *target)) return refuse(Refusal::ColorFillRect);
  // Bring any drawn picture over first, so the fill only replaces the rectangle.
  currentBytes(*target, *backend_);
  backend_->colorFill(imageOf(*target), area, color);
  markDrawnInto(target);
  return D3D_OK;
}

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  Surface* target = asSurface(surface);
  // The call is logged before any check, so refused calls appear in the recording too.
  log_.add("SetRenderTarget", index, ResourceName{"Surface", target ? target->storage().id : 0u});
  // Slots above 0 may be cleared with null, but slot 0 must always hold a surface.
  if (index >= kMaxRenderTargets || (index == 0 && !target))
    return refuse(Refusal::SetRenderTargetArguments);
  if (target && !(target->storage().usage & D3DUSAGE_RENDERTARGET))
    return refuse(Refusal::SetRenderTargetUsage);
  replaceReference(state_.renderTargets[index], target);
  // Only the primary target resets the viewport and scissor, which then match the new surface's
  // size.
  if (index == 0) resetViewportAndScissor(*target);
  changedRasterState();
  return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  if (!surface || index >= kMaxRenderTargets) return refuse(Refusal::GetRenderTargetArguments);
  *surface = state_.renderTargets[index];
  // The slot is written through before this test, so an unset slot leaves the output null as well
  // as refused.
  if (!*surface) return refuse(Refusal::GetRenderTargetUnset);
  (*surface)->AddRef();
  return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface) {
  Surface* target = asSurface(surface);
  log_.add("SetDepthStencilSurface", ResourceName{"Surface", target ? target->storage().id : 0u});
  // A null surface unbinds depth. A surface without a depth format is refused.
  if (target && !target->storage().format.depth) return refuse(Refusal::DepthStencilFormat);
  replaceReference(state_.depthStencil, target);
  changedRasterState();
  return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** surface) {
  if (!surface) return refuse(Refusal::GetDepthStencilNull);
  *surface = state_.depthStencil;
  if (!*surface) return refuse(Refusal::GetDepthStencilUnset);
  (*surface)->AddRef();
  return D3D_OK;
}

}  // namespace gfx
