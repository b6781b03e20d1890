// The mesh side of the engine: D3DXCreatePRTEngine reads the mesh's buffers once; the
// compressed buffer writes its weights back through ExtractToMesh.
#include "platform/prt/prt_mesh.h"

#include <cstring>

#include "platform/gfx/d3d9_constants.h"
#include "platform/mesh/mesh_access.h"
#include "platform/prt/prt_comp_buffer.h"

namespace prt {

// Appends to geometry, so it should arrive empty. Normals are read only when the layout has a
// float3 normal at usage index 0; otherwise normals stays empty rather than short. The vertex,
// index and attribute locks are taken one after another, each released before the next.
bool readGeometry(ID3DXMesh& mesh, PRTGeometry& geometry) {
  const int position = meshgeometry::elementOffset(mesh, D3DDECLUSAGE_POSITION, 0, D3DDECLTYPE_FLOAT3);
  const int normal = meshgeometry::elementOffset(mesh, D3DDECLUSAGE_NORMAL, 0, D3DDECLTYPE_FLOAT3);
  // Only the position is required. A missing normal is not a failure.
  if (position < 0) return false;
  {
    // This scope ends the vertex lock held by LockedVertices before the index buffer is locked.
    meshgeometry::LockedVertices vertices(mesh);
    if (!vertices.ok()) return false;
    for (DWORD v = 0; v < mesh.GetNumVertices(); ++v) {
      geometry.positions.push_back(vertices.vector3(v, position));
      if (normal >= 0) geometry.normals.push_back(vertices.vector3(v, normal));
    }
  }
  const DWORD faces = mesh.GetNumFaces();
  void* indexData = nullptr;
  if (FAILED(mesh.LockIndexBuffer(0, &indexData))) return false;
  // Reads three indices per face, widened to DWORD whether D3DXMESH_32BIT says the buffer holds
  // 32-bit or 16-bit indices.
  for (DWORD i = 0; i < faces * 3; ++i) {
    geometry.indices.push_back((mesh.GetOptions() & D3DXMESH_32BIT) != 0
                                   ? static_cast<const DWORD*>(indexData)[i]
                                   : static_cast<const WORD*>(indexData)[i]);
  }
  mesh.UnlockIndexBuffer();
  DWORD* attributes = nullptr;
  if (FAILED(mesh.LockAttributeBuffer(0, &attributes))) return false;
  // Copies one attribute per face.
  geometry.attributes.assign(attributes, attributes + faces);
  mesh.UnlockAttributeBuffer();
  return true;
}

bool writeFloat4Elements(ID3DXMesh& mesh, BYTE usage, UINT usageIndexStart, UINT count,
                         const float* values) {
  // Uses four floats per element, rounded up. For example, count 6 needs the elements at
  // usageIndexStart and usageIndexStart + 1, and the second holds values 4 and 5 followed by two
  // zeros.
  const UINT elements = (count + 3) / 4;
  std::vector<int> offsets;
  // Every offset is looked up before the buffer is locked, so a layout lacking any element fails
  // without writing anything.
  for (UINT e = 0; e < elements; ++e) {
    offsets.push_back(meshgeometry::elementOffset(mesh, usage, static_cast<BYTE>(usageIndexStart + e),
                                                  D3DDECLTYPE_FLOAT4));
    if (offsets.back() < 0) return false;
  }
  void* data = nullptr;
  if (FAILED(mesh.LockVertexBuffer(0, &data))) return false;
  auto* bytes = static_cast<BYTE*>(data);
  for (DWORD v = 0; v < mesh.GetNumVertices(); ++v) {
    for (UINT e = 0; e < elements; ++e) {
      float element[4] = {};
      // values is sample-major: vertex v's floats start at v * count. The zero-initialised element
      // pads the last, partly filled float4.
      for (UINT k = 0; k < 4 && e * 4 + k < count; ++k) element[k] = values[v * count + e * 4 + k];
      // Each element lands at v times the vertex stride, plus its declared offset within the
      // vertex.
      std::memcpy(bytes + v * mesh.GetNumBytesPerVertex() + offsets[e], element, sizeof element);
    }
  }
  mesh.UnlockVertexBuffer();
  return true;
}

HRESULT PRTCompBuffer::ExtractToMesh(UINT numPCA, BYTE usage, UINT usageIndexStart,
                                     ID3DXMesh* mesh) {
  // numPCA may not exceed the buffer's PCA count, and the mesh must have exactly one vertex per
  // sample.
  if (mesh == nullptr || numPCA > pca_ || mesh->GetNumVertices() != samples_) return D3DERR_INVALIDCALL;
  std::vector<float> weights(static_cast<size_t>(samples_) * numPCA);
  // Pulls weights 0 to numPCA - 1 for every sample into the sample-major array that
  // writeFloat4Elements reads. A layout lacking a needed element is also reported as
  // D3DERR_INVALIDCALL.
  ExtractPCA(0, numPCA, weights.data());
  return writeFloat4Elements(*mesh, usage, usageIndexStart, numPCA, weights.data())
             ? D3D_OK
             : D3DERR_INVALIDCALL;
}

}  // namespace prt

HRESULT D3DXCreatePRTEngine(ID3DXMesh* mesh, DWORD* adjacency, BOOL extractUVs,
                            ID3DXMesh* blockerMesh, ID3DXPRTEngine** engine) {
  // Asking for UV extraction is rejected outright.
  if (mesh == nullptr || extractUVs) return D3DERR_INVALIDCALL;
  PRTGeometry geometry, blocker;
  if (!prt::readGeometry(*mesh, geometry)) return D3DERR_INVALIDCALL;
  // The blocker is read only when one is given; without one, createPRTEngine receives a null
  // pointer.
  if (blockerMesh != nullptr && !prt::readGeometry(*blockerMesh, blocker)) return D3DERR_INVALIDCALL;
  return createPRTEngine(geometry, blockerMesh != nullptr ? &blocker : nullptr, engine);
}
