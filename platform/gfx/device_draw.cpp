// Scenes, Clear and the four draw calls.  Every draw is checked before it reaches the
// backend: a known primitive type, a vertex layout, bound buffers, and vertex and index
// ranges that lie inside the buffers, so no draw can read outside its data.
#include <algorithm>
#include <cstring>

#include "platform/gfx/device.h"

namespace gfx {

namespace {

// Vertices (or indices) that `count` primitives of `type` use; 0 for an unknown type.
UINT elementCount(DWORD type, UINT count) {
  // Each primitive of a list type needs its own vertices, while strips and fans share all but the
  // first ones. For example, 4 triangles need 12 indices as a list but 6 as a strip. A primitive
  // count of 0 yields 0 for points and the two list types, but 1 or 2 for strips and fans, so only
  // the former are refused for it.
  switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return 2 * count;
    case D3DPT_LINESTRIP: return count + 1;
    case D3DPT_TRIANGLELIST: return 3 * count;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return count + 2;
    default: return 0;
  }
}

// Fills only the fields every draw shares; each Draw* caller sets its own start, index,
// base-vertex and user-memory fields afterwards.
DrawCall drawCall(const VertexLayout* layout, DWORD type, UINT primitiveCount, UINT count) {
  DrawCall call;
  call.layout = layout;
  call.primitiveType = type;
  call.primitiveCount = primitiveCount;
  call.vertexCount = count;
  return call;
}

// Any format other than D3DFMT_INDEX32 counts as 16-bit here; index buffer creation and the
// user-memory draw both admit only the two index formats.
UINT indexBytes(DWORD format) { return format == D3DFMT_INDEX32 ? 4 : 2; }

// Scans indices first to first+count-1 and returns the greatest, or 0 when count is 0. The caller
// must already know the range lies inside the data. Each index is read with memcpy, so the data
// needs no particular alignment.
UINT largestIndexIn(const void* data, DWORD format, UINT first, UINT count) {
  UINT largest = 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  const UINT size = indexBytes(format);
  for (UINT i = 0; i < count; ++i) {
    UINT value = 0;
    if (size == 4) {
      uint32_t v;
      std::memcpy(&v, bytes + size_t(first + i) * 4, 4);
      value = v;
    } else {
      uint16_t v;
      std::memcpy(&v, bytes + size_t(first + i) * 2, 2);
      value = v;
    }
    largest = std::max(largest, value);
  }
  return largest;
}

}  // namespace

HRESULT Device::BeginScene() {
  log_.add("BeginScene");
  // Scenes do not nest. A second BeginScene before EndScene is refused and leaves inScene_ set.
  if (inScene_) return refuse(Refusal::BeginSceneTwice);
  // The draw calls in this file never consult inScene_; the flag only pairs BeginScene with
  // EndScene.
  inScene_ = true;
  return D3D_OK;
}

HRESULT Device::EndScene() {
  log_.add("EndScene");
  if (!inScene_) return refuse(Refusal::EndSceneWithoutBegin);
  inScene_ = false;
  return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                      DWORD stencil) {
  log_.add("Clear", count, Hex{flags}, Hex{color}, z, stencil);
  // A positive count needs a rectangle array, while a count of 0 passes whether rects is null or
  // not.
  if (count && !rects) return refuse(Refusal::ClearRectsNull);
  // Only the three clear bits are accepted, and any other set bit refuses the whole call.
  if (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL))
    return refuse(Refusal::ClearFlags);
  const Surface* depth = state_.depthStencil;
  // Depth and stencil clears need a bound depth surface, and a stencil clear also needs a format
  // with stencil. This null check is what keeps the dereference on the next test from seeing a
  // null surface.
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depth)
    return refuse(Refusal::ClearWithoutDepth);
  if ((flags & D3DCLEAR_STENCIL) && !depth->storage().format.stencil)
    return refuse(Refusal::ClearWithoutStencil);
  backend_->clear(state_, count, rects, flags, color, z, stencil);
  // Only render targets are marked gpuNewer, and only when the colour bit was cleared; the depth
  // surface's image is left as it was.
  for (Surface* target : state_.renderTargets)
    if (target && (flags & D3DCLEAR_TARGET)) target->storage().image(target->face(), target->level()).gpuNewer = true;
  return D3D_OK;
}

// Rebuilds the cached layout_ only when the bound declaration or FVF differs from the one it was
// built from. layoutSource_ holds either a declaration id or an FVF value, and
// layoutFromDeclaration_ says which. That way a declaration whose id equals the previous FVF still
// forces a rebuild.
const VertexLayout* Device::currentLayout() {
  if (state_.declaration) {
    if (layoutSource_ != state_.declaration->id || !layoutFromDeclaration_) {
      layout_ = layoutFromDeclaration(state_.declaration->elements());
      layoutSource_ = state_.declaration->id;
      layoutFromDeclaration_ = true;
    }
  } else {
    // With neither a declaration nor an FVF there is no layout, and every draw refuses with
    // DrawWithoutLayout.
    if (state_.fvf == 0) return nullptr;
    if (layoutSource_ != state_.fvf || layoutFromDeclaration_) {
      layout_ = layoutFromFVF(state_.fvf);
      layoutSource_ = state_.fvf;
      layoutFromDeclaration_ = false;
    }
  }
  // A layout without a position element counts as none, so draws refuse it the same way.
  return layout_.find(Semantic::Position) ? &layout_ : nullptr;
}

// Runs only after a Draw* method's checks have passed. It sets gpuNewer on the current image of
// each bound render target and on image 0,0 of the depth surface, whether or not the draw wrote to
// them.
HRESULT Device::draw(const DrawCall& call) {
  backend_->draw(state_, call);
  for (Surface* target : state_.renderTargets)
    if (target) target->storage().image(target->face(), target->level()).gpuNewer = true;
  if (state_.depthStencil) state_.depthStencil->storage().image(0, 0).gpuNewer = true;
  return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  log_.add("DrawPrimitive", type, startVertex, primitiveCount);
  // The count is judged first, so an unknown type is reported as DrawPrimitiveCount even when no
  // layout or stream is bound.
  const UINT vertices = elementCount(type, primitiveCount);
  const VertexLayout* layout = currentLayout();
  const StreamSource& stream = state_.streams[0];
  if (vertices == 0) return refuse(Refusal::DrawPrimitiveCount);
  if (!layout) return refuse(Refusal::DrawWithoutLayout);
  if (!stream.buffer || stream.stride == 0) return refuse(Refusal::DrawWithoutStream);
  // Summed in 64 bits so a large start vertex or stride cannot wrap past the check. For example,
  // offset 16, start 10, 6 vertices and stride 32 give end 16 + 16*32 = 528, which is refused for
  // a 512-byte buffer.
  const uint64_t end = uint64_t(stream.offset) + uint64_t(startVertex + uint64_t(vertices)) * stream.stride;
  if (end > stream.buffer->storage().bytes.size()) return refuse(Refusal::DrawVertexRange);
  // The stream stride may exceed the layout's, but it may never be smaller, or one vertex's
  // elements would run into the next vertex.
  if (layout->stride > stream.stride) return refuse(Refusal::DrawStrideTooSmall);
  DrawCall call = drawCall(layout, type, primitiveCount, vertices);
  call.startVertex = startVertex;
  return draw(call);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex,
                                     UINT minVertexIndex, UINT numVertices, UINT startIndex,
                                     UINT primitiveCount) {
  log_.add("DrawIndexedPrimitive", type, baseVertexIndex, minVertexIndex, numVertices,
           startIndex, primitiveCount);
  const UINT indices = elementCount(type, primitiveCount);
  const VertexLayout* layout = currentLayout();
  const StreamSource& stream = state_.streams[0];
  IndexBuffer* ib = state_.indices;
  if (indices == 0) return refuse(Refusal::DrawPrimitiveCount);
  if (!layout) return refuse(Refusal::DrawWithoutLayout);
  if (!stream.buffer || stream.stride == 0) return refuse(Refusal::DrawWithoutStream);
  if (!ib) return refuse(Refusal::DrawWithoutIndices);
  if (layout->stride > stream.stride) return refuse(Refusal::DrawStrideTooSmall);
  const BufferStorage& indexStorage = ib->storage();
  const UINT size = indexBytes(indexStorage.format);
  // The bytes needed end at (startIndex + indices) * index size; for 12 16-bit indices from index
  // 100 that is 224 bytes.
  if ((uint64_t(startIndex) + indices) * size > indexStorage.bytes.size())
    return refuse(Refusal::DrawIndexRange);
  // Every index, offset by the base vertex, must name a vertex inside the stream.
  const uint64_t available = stream.buffer->storage().bytes.size() > stream.offset
                                 ? (stream.buffer->storage().bytes.size() - stream.offset) / stream.stride
                                 : 0;
  // The stored maxIndex of the whole buffer is a quick bound. Only if it fails is the drawn range
  // scanned, since indices outside that range may be larger. For example, a 1000-byte buffer at
  // offset 40 with stride 32 holds 30 vertices, so with base 0 every index must be at most 29.
  UINT largest = indexStorage.maxIndex;
  if (baseVertexIndex < 0 || int64_t(largest) + baseVertexIndex >= int64_t(available))
    largest = largestIndexIn(indexStorage.bytes.data(), indexStorage.format, startIndex, indices);
  // int64 keeps largest plus base from wrapping. A negative base vertex is refused here in every
  // case, after the scan.
  if (baseVertexIndex < 0 || int64_t(largest) + baseVertexIndex >= int64_t(available))
    return refuse(Refusal::DrawIndexedVertexRange);
  DrawCall call = drawCall(layout, type, primitiveCount, indices);
  call.indexed = true;
  call.baseVertex = baseVertexIndex;
  call.minVertex = minVertexIndex;
  call.numVertices = numVertices;
  call.startIndex = startIndex;
  return draw(call);
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount,
                                const void* vertexData, UINT vertexStride) {
  log_.add("DrawPrimitiveUP", type, primitiveCount, vertexStride);
  const UINT vertices = elementCount(type, primitiveCount);
  const VertexLayout* layout = currentLayout();
  if (vertices == 0) return refuse(Refusal::DrawPrimitiveCount);
  if (!layout) return refuse(Refusal::DrawWithoutLayout);
  if (!vertexData || vertexStride == 0) return refuse(Refusal::DrawUserDataNull);
  if (layout->stride > vertexStride) return refuse(Refusal::DrawStrideTooSmall);
  // The original unbinds stream 0 after a draw from user memory.
  replaceReference(state_.streams[0].buffer, static_cast<VertexBuffer*>(nullptr));
  // With stream 0 cleared, a later DrawPrimitive refuses with DrawWithoutStream until
  // SetStreamSource binds stream 0 again.
  state_.streams[0].offset = state_.streams[0].stride = 0;
  DrawCall call = drawCall(layout, type, primitiveCount, vertices);
  call.userVertices = vertexData;
  call.userStride = vertexStride;
  return draw(call);
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex,
                                       UINT numVertices, UINT primitiveCount,
                                       const void* indexData, D3DFORMAT indexFormat,
                                       const void* vertexData, UINT vertexStride) {
  log_.add("DrawIndexedPrimitiveUP", type, minVertexIndex, numVertices, primitiveCount,
           indexFormat, vertexStride);
  const UINT indices = elementCount(type, primitiveCount);
  const VertexLayout* layout = currentLayout();
  if (indices == 0) return refuse(Refusal::DrawPrimitiveCount);
  if (!layout) return refuse(Refusal::DrawWithoutLayout);
  if (!indexData || !vertexData || vertexStride == 0) return refuse(Refusal::DrawUserDataNull);
  if (layout->stride > vertexStride) return refuse(Refusal::DrawStrideTooSmall);
  if (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32)
    return refuse(Refusal::DrawUserIndexFormat);
  // The vertices given are minVertexIndex .. minVertexIndex + numVertices - 1.
  if (largestIndexIn(indexData, indexFormat, 0, indices) >= uint64_t(minVertexIndex) + numVertices)
    return refuse(Refusal::DrawUserIndexRange);
  replaceReference(state_.streams[0].buffer, static_cast<VertexBuffer*>(nullptr));
  // The index buffer is unbound too, so a following DrawIndexedPrimitive refuses with
  // DrawWithoutIndices until SetIndices.
  replaceReference(state_.indices, static_cast<IndexBuffer*>(nullptr));
  state_.streams[0].offset = state_.streams[0].stride = 0;
  DrawCall call = drawCall(layout, type, primitiveCount, indices);
  call.indexed = true;
  call.minVertex = minVertexIndex;
  call.numVertices = numVertices;
  call.userVertices = vertexData;
  call.userStride = vertexStride;
  call.userIndices = indexData;
  call.userIndexFormat = indexFormat;
  return draw(call);
}

}  // namespace gfx
