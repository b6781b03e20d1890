// Element and triangle access for the geometry computations (see mesh_access.h).
#include "platform/mesh/mesh_access.h"

#include <cstring>

namespace meshgeometry {

// The declaration is walked up to its end marker (stream 0xFF); only stream-0 elements count, and
// the first match wins. Callers treat -1 as a reason to refuse the mesh.
int elementOffset(const ID3DXMesh& mesh, BYTE usage, BYTE usageIndex, BYTE type) {
  D3DVERTEXELEMENT9 elements[MAX_FVF_DECL_SIZE];
  mesh.GetDeclaration(elements);
  for (UINT i = 0; i < MAX_FVF_DECL_SIZE && elements[i].Stream != 0xFF; ++i) {
    const D3DVERTEXELEMENT9& e = elements[i];
    if (e.Stream == 0 && e.Usage == usage && e.UsageIndex == usageIndex && e.Type == type)
      return e.Offset;
  }
  return -1;
}

// The stride is read once; if the lock fails, data_ stays null, ok() is false and no accessor may
// be used.
LockedVertices::LockedVertices(ID3DXMesh& mesh) : mesh_(mesh), stride_(mesh.GetNumBytesPerVertex()) {
  void* data = nullptr;
  if (mesh.LockVertexBuffer(0, &data) == D3D_OK) data_ = static_cast<BYTE*>(data);
}

LockedVertices::~LockedVertices() {
  // Only a successful lock is undone, so a failed lock is never unlocked.
  if (data_) mesh_.UnlockVertexBuffer();
}

D3DXVECTOR3 LockedVertices::vector3(DWORD vertex, int offset) const {
  D3DXVECTOR3 v;
  // The element's address is vertex times stride plus offset, e.g. vertex 3 with stride 24 and
  // offset 12 is byte 84; memcpy avoids any alignment need on that address.
  std::memcpy(&v, data_ + size_t(vertex) * stride_ + offset, sizeof v);
  return v;
}

D3DXVECTOR2 LockedVertices::vector2(DWORD vertex, int offset) const {
  D3DXVECTOR2 v;
  std::memcpy(&v, data_ + size_t(vertex) * stride_ + offset, sizeof v);
  return v;
}

void LockedVertices::setVector3(DWORD vertex, int offset, const D3DXVECTOR3& value) {
  std::memcpy(data_ + size_t(vertex) * stride_ + offset, &value, sizeof value);
}

std::vector<DWORD> triangles(ID3DXMesh& mesh) {
  std::vector<DWORD> result;
  void* data = nullptr;
  // A failed lock gives an empty list, which callers treat as a mesh with no faces.
  if (mesh.LockIndexBuffer(D3DLOCK_READONLY, &data) != D3D_OK) return result;
  const bool wide = (mesh.GetOptions() & D3DXMESH_32BIT) != 0;
  const DWORD vertices = mesh.GetNumVertices();
  result.reserve(size_t(mesh.GetNumFaces()) * 3);
  for (DWORD f = 0; f < mesh.GetNumFaces(); ++f) {
    DWORD corner[3];
    for (int k = 0; k < 3; ++k)
      corner[k] = wide ? static_cast<const DWORD*>(data)[f * 3 + k]
                       : static_cast<const WORD*>(data)[f * 3 + k];
    // A face with any corner out of range is dropped whole, so the result stays a multiple of
    // three but its face positions may not match the mesh's face numbers.
    if (corner[0] < vertices && corner[1] < vertices && corner[2] < vertices)
      result.insert(result.end(), corner, corner + 3);
  }
  mesh.UnlockIndexBuffer();
  return result;
}

}  // namespace meshgeometry
