// The mesh object over the device's buffers (see d3dx_mesh.h).
#include "platform/mesh/d3dx_mesh.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/vertex_layout.h"

namespace {

// Each buffer gets its pool from its own pair of bits, and the system-memory bit wins over the
// managed bit. D3DXMESH_SYSTEMMEM (0x110) sets both VB_SYSTEMMEM (0x010) and IB_SYSTEMMEM (0x100),
// so both buffers go to system memory. With neither bit set, the buffer uses the default pool.
D3DPOOL poolOf(DWORD options, DWORD systemMemoryBit, DWORD managedBit) {
  if (options & systemMemoryBit) return D3DPOOL_SYSTEMMEM;
  if (options & managedBit) return D3DPOOL_MANAGED;
  return D3DPOOL_DEFAULT;
}

// Only the vertex-buffer write-only and dynamic bits become device usage flags; every other option
// bit is ignored here.
DWORD vertexUsageOf(DWORD options) {
  DWORD usage = 0;
  if (options & D3DXMESH_VB_WRITEONLY) usage |= D3DUSAGE_WRITEONLY;
  if (options & D3DXMESH_VB_DYNAMIC) usage |= D3DUSAGE_DYNAMIC;
  return usage;
}

// The index-buffer counterpart of vertexUsageOf, reading the IB_ bits instead.
DWORD indexUsageOf(DWORD options) {
  DWORD usage = 0;
  if (options & D3DXMESH_IB_WRITEONLY) usage |= D3DUSAGE_WRITEONLY;
  if (options & D3DXMESH_IB_DYNAMIC) usage |= D3DUSAGE_DYNAMIC;
  return usage;
}

// The terminator is recognised by its stream number 0xFF alone; the other fields of that element
// are not looked at.
bool isEnd(const D3DVERTEXELEMENT9& e) { return e.Stream == 0xFF; }

// Copies at most MAX_FVF_DECL_SIZE - 1 (64) elements that come before the terminator, then always
// appends a fresh D3DDECL_END. The result therefore holds at most 65 entries with the terminator
// last, even when the input has no terminator within its first 64 elements.
std::vector<D3DVERTEXELEMENT9> declarationUpToEnd(const D3DVERTEXELEMENT9* declaration) {
  std::vector<D3DVERTEXELEMENT9> elements;
  for (UINT i = 0; i + 1 < MAX_FVF_DECL_SIZE && !isEnd(declaration[i]); ++i)
    elements.push_back(declaration[i]);
  elements.push_back(D3DDECL_END());
  return elements;
}

// Relies on FLOAT1 to FLOAT4 being the lowest, consecutive declaration types. FLOAT3 gives 3, and
// any later type, such as a packed colour, gives 0.
UINT floatCount(DWORD type) {
  return type <= D3DDECLTYPE_FLOAT4 ? type - D3DDECLTYPE_FLOAT1 + 1 : 0;
}

// One vertex element into another layout: the same type is copied, float types of other
// widths are converted (missing components zero), anything else stays zero.
void convertElement(const BYTE* from, DWORD fromType, BYTE* to, DWORD toType) {
  // Example: FLOAT2 into FLOAT4 copies two floats and leaves z and w at 0. FLOAT4 into FLOAT3
  // drops w. A colour into FLOAT3 writes nothing.
  if (fromType == toType) {
    std::memcpy(to, from, gfx::declTypeSize(fromType));
    return;
  }
  const UINT in = floatCount(fromType), out = floatCount(toType);
  if (in == 0 || out == 0) return;
  float values[4] = {0, 0, 0, 0};
  std::memcpy(values, from, in * sizeof(float));
  std::memcpy(to, values, out * sizeof(float));
}

}  // namespace

// ---- ID3DXBuffer ----------------------------------------------------------------------------

ULONG ID3DXBuffer::Release() {
  // The count is taken from the decrement's own result, so the object is deleted exactly once, by
  // whichever release brings it to zero.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

// The new buffer has numBytes bytes, all value-initialised to zero, and one reference owned by the
// caller. A zero-byte buffer returns null from GetBufferPointer.
HRESULT D3DXCreateBuffer(DWORD numBytes, ID3DXBuffer** buffer) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = new ID3DXBuffer(numBytes);
  return D3D_OK;
}

// ---- creation -------------------------------------------------------------------------------

ID3DXMesh::ID3DXMesh(IDirect3DDevice9* device, DWORD numFaces, DWORD numVertices,
                     DWORD options, DWORD fvf, std::vector<D3DVERTEXELEMENT9> declaration,
                     UINT stride, IDirect3DVertexDeclaration9* vertexDeclaration,
                     IDirect3DVertexBuffer9* vertices, IDirect3DIndexBuffer9* indices)
    : device_(device),
      numFaces_(numFaces),
      numVertices_(numVertices),
      options_(options),
      fvf_(fvf),
      declaration_(std::move(declaration)),
      stride_(stride),
      vertexDeclaration_(vertexDeclaration),
      vertices_(vertices),
      indices_(indices),
      attributes_(numFaces, 0) {
  // The mesh takes over the single references to the declaration and buffers that D3DXCreateMesh
  // hands it, but adds its own reference to the device. The destructor releases all four.
  device_->AddRef();
}

ID3DXMesh::~ID3DXMesh() {
  vertices_->Release();
  indices_->Release();
  vertexDeclaration_->Release();
  device_->Release();
}

// Each AddRef must be matched by a Release; the mesh deletes itself when the count reaches zero.
ULONG ID3DXMesh::AddRef() { return ++references_; }

ULONG ID3DXMesh::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT D3DXCreateMesh(DWORD numFaces, DWORD numVertices, DWORD options,
                       const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                       ID3DXMesh** mesh) {
  if (!mesh) return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  // Requests with zero faces or zero vertices are refused, so every mesh that is built has at
  // least one of each.
  if (!declaration || !device || numFaces == 0 || numVertices == 0) return D3DERR_INVALIDCALL;
  const bool wide = (options & D3DXMESH_32BIT) != 0;
  // 16-bit indices reach vertex numbers 0 to 65535, so 0x10000 vertices is the most a mesh without
  // D3DXMESH_32BIT can hold.
  if (!wide && numVertices > 0x10000) return D3DERR_INVALIDCALL;
  std::vector<D3DVERTEXELEMENT9> elements = declarationUpToEnd(declaration);
  // The stride covers stream 0 only; elements on other streams add nothing to the vertex buffer.
  const UINT stride = D3DXGetDeclVertexSize(elements.data(), 0);
  if (stride == 0) return D3DERR_INVALIDCALL;
  // Sizes beyond what a buffer length can say are refused before any allocation.
  const uint64_t vertexBytes = uint64_t(numVertices) * stride;
  // Example: 100000 faces with 16-bit indices need 100000 × 3 × 2 = 600000 bytes. The products are
  // computed in 64 bits so they cannot wrap before the limit check.
  const uint64_t indexBytes = uint64_t(numFaces) * 3 * (wide ? 4 : 2);
  if (vertexBytes > 0x7FFFFFFF || indexBytes > 0x7FFFFFFF) return E_OUTOFMEMORY;

  IDirect3DVertexDeclaration9* vertexDeclaration = nullptr;
  if (device->CreateVertexDeclaration(elements.data(), &vertexDeclaration) != D3D_OK)
    return D3DERR_INVALIDCALL;
  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
  DWORD fvf = 0;
  // fvf stays 0 when no flexible vertex format matches the layout exactly. The buffer is then made
  // without one, and DrawSubset uses the vertex declaration instead.
  if (D3DXFVFFromDeclarator(elements.data(), &fvf) != D3D_OK) fvf = 0;
  if (device->CreateVertexBuffer(UINT(vertexBytes), vertexUsageOf(options), fvf,
                                 poolOf(options, D3DXMESH_VB_SYSTEMMEM, D3DXMESH_VB_MANAGED),
                                 &vertices, nullptr) != D3D_OK ||
      device->CreateIndexBuffer(UINT(indexBytes), indexUsageOf(options),
                                wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                poolOf(options, D3DXMESH_IB_SYSTEMMEM, D3DXMESH_IB_MANAGED),
                                &indices, nullptr) != D3D_OK) {
    // When index-buffer creation fails, the vertex buffer already exists and is released here.
    // When vertex-buffer creation fails, the index buffer is never attempted, because || stops at
    // the first failure.
    if (vertices) vertices->Release();
    vertexDeclaration->Release();
    return E_OUTOFMEMORY;
  }
  *mesh = new ID3DXMesh(device, numFaces, numVertices, options, fvf, std::move(elements),
                        stride, vertexDeclaration, vertices, indices);
  return D3D_OK;
}

HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf,
                          IDirect3DDevice9* device, ID3DXMesh** mesh) {
  if (!mesh) return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  // A format without any position bit is refused before a declaration is built from it.
  if ((fvf & D3DFVF_POSITION_MASK) == 0) return D3DERR_INVALIDCALL;
  const std::vector<D3DVERTEXELEMENT9> elements = gfx::declarationFromFVF(fvf);
  return D3DXCreateMesh(numFaces, numVertices, options, elements.data(), device, mesh);
}

// Builds a candidate format from each element's usage, then accepts it only if the declaration
// rebuilt from that format matches the input element for element, offsets and types included.
HRESULT D3DXFVFFromDeclarator(const D3DVERTEXELEMENT9* declaration, DWORD* fvf) {
  if (!declaration || !fvf) return D3DERR_INVALIDCALL;
  const std::vector<D3DVERTEXELEMENT9> elements = declarationUpToEnd(declaration);
  DWORD candidate = 0;
  UINT texCoords = 0;
  for (const D3DVERTEXELEMENT9& e : elements) {
    if (isEnd(e)) break;
    switch (e.Usage) {
      case D3DDECLUSAGE_POSITION:
        // Position types other than FLOAT4 are guessed as XYZ here; any mismatch is caught by the
        // later comparison.
        candidate |= e.Type == D3DDECLTYPE_FLOAT4 ? D3DFVF_XYZW : D3DFVF_XYZ;
        break;
      case D3DDECLUSAGE_POSITIONT: candidate |= D3DFVF_XYZRHW; break;
      case D3DDECLUSAGE_NORMAL: candidate |= D3DFVF_NORMAL; break;
      case D3DDECLUSAGE_PSIZE: candidate |= D3DFVF_PSIZE; break;
      case D3DDECLUSAGE_COLOR:
        // Colour usage index 0 maps to diffuse and any other index to specular; a second index of
        // 1 is left to the comparison to reject.
        candidate |= e.UsageIndex == 0 ? D3DFVF_DIFFUSE : D3DFVF_SPECULAR;
        break;
      case D3DDECLUSAGE_TEXCOORD: {
        const UINT floats = floatCount(e.Type);
        // Two-float coordinates set no size bits, because size 2 is the format's zero encoding.
        if (floats == 1) candidate |= D3DFVF_TEXCOORDSIZE1(e.UsageIndex);
        if (floats == 3) candidate |= D3DFVF_TEXCOORDSIZE3(e.UsageIndex);
        if (floats == 4) candidate |= D3DFVF_TEXCOORDSIZE4(e.UsageIndex);
        // The texture count is the highest usage index plus one. For example, indices 0 and 2 give
        // 3 sets, and the missing set 1 then fails the comparison.
        texCoords = std::max<UINT>(texCoords, e.UsageIndex + 1u);
        break;
      }
      // Any other usage, such as TANGENT or BLENDWEIGHT, means no flexible vertex format can
      // describe the layout.
      default: return D3DERR_INVALIDCALL;
    }
  }
  candidate |= std::min<UINT>(texCoords, 8) << D3DFVF_TEXCOUNT_SHIFT;
  // Only an FVF whose own declaration is exactly this one describes it.
  const std::vector<D3DVERTEXELEMENT9> rebuilt = gfx::declarationFromFVF(candidate);
  const bool exact = rebuilt.size() == elements.size() &&
                     std::memcmp(rebuilt.data(), elements.data(),
                                 elements.size() * sizeof(D3DVERTEXELEMENT9)) == 0;
  *fvf = exact ? candidate : 0;
  return exact ? D3D_OK : D3DERR_INVALIDCALL;
}

// The size is the furthest end of any element of the stream, not the sum of element sizes.
// Example: a float3 position at offset 0 and a float3 normal at offset 12 give 24, and any gap
// between elements is counted. A null declaration gives 0.
UINT D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* declaration, DWORD stream) {
  UINT size = 0;
  for (UINT i = 0; declaration && i + 1 < MAX_FVF_DECL_SIZE && !isEnd(declaration[i]); ++i) {
    if (declaration[i].Stream == stream)
      size = std::max(size, UINT(declaration[i].Offset) + gfx::declTypeSize(declaration[i].Type));
  }
  return size;
}

// ---- description and buffers ---------------------------------------------------------------

HRESULT ID3DXMesh::GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) const {
  if (!declaration) return D3DERR_INVALIDCALL;
  // The terminator is copied too, so the caller's array needs MAX_FVF_DECL_SIZE entries;
  // declaration_ never holds more than that.
  std::copy(declaration_.begin(), declaration_.end(), declaration);
  return D3D_OK;
}

HRESULT ID3DXMesh::GetDevice(IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  // The caller receives a new reference and must release it. GetVertexBuffer and GetIndexBuffer
  // work the same way.
  device_->AddRef();
  *device = device_;
  return D3D_OK;
}

HRESULT ID3DXMesh::GetVertexBuffer(IDirect3DVertexBuffer9** buffer) {
  if (!buffer) return D3DERR_INVALIDCALL;
  vertices_->AddRef();
  *buffer = vertices_;
  return D3D_OK;
}

HRESULT ID3DXMesh::GetIndexBuffer(IDirect3DIndexBuffer9** buffer) {
  if (!buffer) return D3DERR_INVALIDCALL;
  indices_->AddRef();
  *buffer = indices_;
  return D3D_OK;
}

HRESULT ID3DXMesh::LockVertexBuffer(DWORD flags, void** data) {
  // Offset 0 and size 0 lock the whole buffer.
  return vertices_->Lock(0, 0, data, flags);
}
HRESULT ID3DXMesh::UnlockVertexBuffer() { return vertices_->Unlock(); }
HRESULT ID3DXMesh::LockIndexBuffer(DWORD flags, void** data) {
  return indices_->Lock(0, 0, data, flags);
}
HRESULT ID3DXMesh::UnlockIndexBuffer() { return indices_->Unlock(); }

// Attributes live in ordinary memory, so the caller writes them directly and the unlock call does
// nothing. A lock that is not read-only marks the cached runs stale, so the next draw rebuilds
// them. An explicit attribute table is left untouched and still overrides the runs.
HRESULT ID3DXMesh::LockAttributeBuffer(DWORD flags, DWORD** data) {
  if (!data) return D3DERR_INVALIDCALL;
  *data = attributes_.data();
  if (!(flags & D3DLOCK_READONLY)) runRangesValid_ = false;
  return D3D_OK;
}
HRESULT ID3DXMesh::UnlockAttributeBuffer() { return D3D_OK; }

HRESULT ID3DXMesh::GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* tableSize) const {
  // Passing a null table returns only the size, so callers can query the size first and allocate
  // before copying.
  if (!tableSize) return D3DERR_INVALIDCALL;
  if (table) std::copy(attributeTable_.begin(), attributeTable_.end(), table);
  *tableSize = DWORD(attributeTable_.size());
  return D3D_OK;
}

HRESULT ID3DXMesh::SetAttributeTable(const D3DXATTRIBUTERANGE* table, DWORD tableSize) {
  if (!table && tableSize > 0) return D3DERR_INVALIDCALL;
  // Every range is checked in 64 bits before anything is stored, so a failing table leaves the old
  // one in place. A size of 0 clears the table and brings the runs back into use.
  for (DWORD i = 0; i < tableSize; ++i) {
    const D3DXATTRIBUTERANGE& r = table[i];
    if (uint64_t(r.FaceStart) + r.FaceCount > numFaces_ ||
        uint64_t(r.VertexStart) + r.VertexCount > numVertices_)
      return D3DERR_INVALIDCALL;
  }
  attributeTable_.assign(table, table + tableSize);
  return D3D_OK;
}

// ---- drawing --------------------------------------------------------------------------------

D3DXATTRIBUTERANGE ID3DXMesh::rangeOfFaces(DWORD attribId, DWORD faceStart, DWORD faceCount) {
  void* data = nullptr;
  DWORD lowest = numVertices_, highest = 0;
  if (indices_->Lock(0, 0, &data, D3DLOCK_READONLY) == D3D_OK) {
    const bool wide = (options_ & D3DXMESH_32BIT) != 0;
    // Finds the lowest and highest vertex that the faces use. Example: indices 4, 5 and 9 give
    // VertexStart 4 and VertexCount 6.
    for (DWORD i = faceStart * 3; i < (faceStart + faceCount) * 3; ++i) {
      const DWORD index = wide ? static_cast<const DWORD*>(data)[i]
                               : static_cast<const WORD*>(data)[i];
      lowest = std::min(lowest, index);
      highest = std::max(highest, index);
    }
    indices_->Unlock();
  }
  // If the index lock failed, lowest stays above highest, and the range falls back to every vertex
  // of the mesh.
  if (lowest > highest) return {attribId, faceStart, faceCount, 0, numVertices_};
  return {attribId, faceStart, faceCount, lowest, highest - lowest + 1};
}

const std::vector<D3DXATTRIBUTERANGE>& ID3DXMesh::drawRanges() {
  // An explicit table always takes precedence over runs.
  if (!attributeTable_.empty()) return attributeTable_;
  if (runRangesValid_) return runRanges_;
  runRanges_.clear();
  // Example: face attributes 0, 0, 1, 0 give three runs. Subset 0 is then drawn with two calls,
  // for faces 0 to 1 and face 3.
  for (DWORD start = 0; start < numFaces_;) {
    DWORD end = start + 1;
    while (end < numFaces_ && attributes_[end] == attributes_[start]) ++end;
    runRanges_.push_back(rangeOfFaces(attributes_[start], start, end - start));
    start = end;
  }
  runRangesValid_ = true;
  return runRanges_;
}

HRESULT ID3DXMesh::DrawSubset(DWORD attribId) {
  // The stream, indices and layout are set once, and only when some range matches. A subset with
  // no faces leaves the device untouched and still returns D3D_OK.
  bool layoutSet = false;
  for (const D3DXATTRIBUTERANGE& range : drawRanges()) {
    if (range.AttribId != attribId || range.FaceCount == 0) continue;
    if (!layoutSet) {
      if (fvf_ != 0) device_->SetFVF(fvf_);
      else device_->SetVertexDeclaration(vertexDeclaration_);
      device_->SetStreamSource(0, vertices_, 0, stride_);
      device_->SetIndices(indices_);
      layoutSet = true;
    }
    // Indices are used with base vertex 0, so VertexStart and VertexCount only tell the device
    // which span of vertices the indices reach.
    device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, range.VertexStart, range.VertexCount,
                                  range.FaceStart * 3, range.FaceCount);
  }
  return D3D_OK;
}

// ---- cloning --------------------------------------------------------------------------------

HRESULT ID3DXMesh::CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device,
                                ID3DXMesh** clone) {
  if (!clone) return D3DERR_INVALIDCALL;
  *clone = nullptr;
  if ((fvf & D3DFVF_POSITION_MASK) == 0) return D3DERR_INVALIDCALL;
  const std::vector<D3DVERTEXELEMENT9> elements = gfx::declarationFromFVF(fvf);
  return CloneMesh(options, elements.data(), device, clone);
}

HRESULT ID3DXMesh::CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration,
                             IDirect3DDevice9* device, ID3DXMesh** clone) {
  if (!clone) return D3DERR_INVALIDCALL;
  *clone = nullptr;
  // A clone keeps 32-bit indices when this mesh has them: they may not fit in 16 bits.
  const DWORD cloneOptions = options | (options_ & D3DXMESH_32BIT);
  ID3DXMesh* made = nullptr;
  const HRESULT created =
      D3DXCreateMesh(numFaces_, numVertices_, cloneOptions, declaration, device, &made);
  if (created != D3D_OK) return created;

  void* from = nullptr;
  void* to = nullptr;
  if (LockVertexBuffer(D3DLOCK_READONLY, &from) == D3D_OK) {
    made->LockVertexBuffer(0, &to);
    // Each target element is filled from the first source element with the same usage and usage
    // index, and both must be on stream 0. Target elements with no match are not written.
    for (const D3DVERTEXELEMENT9& target : made->declaration_) {
      if (isEnd(target)) break;
      for (const D3DVERTEXELEMENT9& source : declaration_) {
        if (isEnd(source)) break;
        if (source.Usage != target.Usage || source.UsageIndex != target.UsageIndex ||
            source.Stream != 0 || target.Stream != 0)
          continue;
        for (DWORD v = 0; v < numVertices_; ++v)
          convertElement(static_cast<const BYTE*>(from) + v * stride_ + source.Offset,
                         source.Type,
                         static_cast<BYTE*>(to) + v * made->stride_ + target.Offset,
                         target.Type);
        break;
      }
    }
    made->UnlockVertexBuffer();
    UnlockVertexBuffer();
  }
  if (LockIndexBuffer(D3DLOCK_READONLY, &from) == D3D_OK) {
    made->LockIndexBuffer(0, &to);
    std::memcpy(to, from, size_t(numFaces_) * 3 * ((cloneOptions & D3DXMESH_32BIT) ? 4 : 2));
    made->UnlockIndexBuffer();
    UnlockIndexBuffer();
  }
  // The face attributes and the explicit table are copied so the clone draws the same subsets. The
  // run cache is not copied; the clone starts with it marked stale and builds it on its first
  // draw.
  made->attributes_ = attributes_;
  made->attributeTable_ = attributeTable_;
  *clone = made;
  return D3D_OK;
}
