// Vertex normals from faces, weighted by corner angle (see d3dx_mesh_geometry.h).
#include <algorithm>
#include <cmath>

#include "platform/mesh/d3dx_mesh_geometry.h"
#include "platform/mesh/mesh_access.h"

using meshgeometry::LockedVertices;

namespace {

// The angle at `at` between the edges towards `a` and `b`, e.g. pi/2 for a right-angle corner. A
// zero-length edge gives 0, and the clamp keeps rounding from pushing the cosine outside acos's
// domain.
float cornerAngle(const D3DXVECTOR3& at, const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  D3DXVECTOR3 u = a - at, v = b - at;
  const float lengths = D3DXVec3Length(&u) * D3DXVec3Length(&v);
  if (lengths == 0) return 0;
  return std::acos(std::clamp(D3DXVec3Dot(&u, &v) / lengths, -1.0f, 1.0f));
}

}  // namespace

HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD* adjacency) {
  // Adjacency is not supported, so passing any is an invalid call.
  if (!mesh || adjacency) return D3DERR_INVALIDCALL;
  const int position = meshgeometry::elementOffset(*mesh, D3DDECLUSAGE_POSITION, 0, D3DDECLTYPE_FLOAT3);
  const int normal = meshgeometry::elementOffset(*mesh, D3DDECLUSAGE_NORMAL, 0, D3DDECLTYPE_FLOAT3);
  if (position < 0 || normal < 0) return D3DERR_INVALIDCALL;
  // The triangles are read before the vertex lock is taken; triangles() locks the index buffer
  // itself.
  const std::vector<DWORD> corners = meshgeometry::triangles(*mesh);
  LockedVertices vertices(*mesh);
  if (!vertices.ok()) return D3DERR_INVALIDCALL;

  std::vector<D3DXVECTOR3> sums(mesh->GetNumVertices(), D3DXVECTOR3(0, 0, 0));
  std::vector<bool> used(mesh->GetNumVertices(), false);
  for (size_t f = 0; f + 2 < corners.size(); f += 3) {
    const D3DXVECTOR3 p[3] = {vertices.vector3(corners[f], position),
                              vertices.vector3(corners[f + 1], position),
                              vertices.vector3(corners[f + 2], position)};
    D3DXVECTOR3 e1 = p[1] - p[0], e2 = p[2] - p[0], faceNormal;
    D3DXVec3Cross(&faceNormal, &e1, &e2);
    // Degenerate faces have no direction and add nothing to their corners.
    if (D3DXVec3LengthSq(&faceNormal) == 0) continue;
    D3DXVec3Normalize(&faceNormal, &faceNormal);
    for (int k = 0; k < 3; ++k) {
      const float angle = cornerAngle(p[k], p[(k + 1) % 3], p[(k + 2) % 3]);
      // Each face adds its unit normal scaled by its corner angle, so a 90-degree corner counts
      // twice as much as a 45-degree one, and the many thin fan triangles around one vertex do not
      // outweigh a single broad face.
      sums[corners[f + k]] += faceNormal * angle;
      used[corners[f + k]] = true;
    }
  }
  for (DWORD v = 0; v < sums.size(); ++v) {
    // Vertices in no face keep their stored normal; sums that cancel to zero are written as zero.
    if (!used[v]) continue;
    D3DXVECTOR3 n = sums[v];
    if (D3DXVec3LengthSq(&n) > 0) D3DXVec3Normalize(&n, &n);
    vertices.setVector3(v, normal, n);
  }
  return D3D_OK;
}
