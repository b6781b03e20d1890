// Reading and writing a mesh's vertex elements and triangles while it is locked, for the
// geometry computations of this folder.
#pragma once

#include <vector>

#include "platform/math/d3dx_math.h"
#include "platform/mesh/d3dx_mesh.h"

namespace meshgeometry {

// Byte offset of the stream-0 element with this usage, index and type, or -1.
int elementOffset(const ID3DXMesh& mesh, BYTE usage, BYTE usageIndex, BYTE type);

// The mesh's vertex buffer locked for the object's lifetime, with element access by offset.
class LockedVertices {
 public:
  explicit LockedVertices(ID3DXMesh& mesh);
  ~LockedVertices();
  LockedVertices(const LockedVertices&) = delete;
  LockedVertices& operator=(const LockedVertices&) = delete;

  bool ok() const { return data_ != nullptr; }
  D3DXVECTOR3 vector3(DWORD vertex, int offset) const;
  D3DXVECTOR2 vector2(DWORD vertex, int offset) const;
  void setVector3(DWORD vertex, int offset, const D3DXVECTOR3& value);

 private:
  ID3DXMesh& mesh_;
  BYTE* data_ = nullptr;
  DWORD stride_;
};

// Three vertex numbers per face; faces naming a vertex beyond the mesh are left out.
std::vector<DWORD> triangles(ID3DXMesh& mesh);

}  // namespace meshgeometry
