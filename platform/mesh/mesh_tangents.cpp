// Tangents and binormals from texture coordinates (see d3dx_mesh_geometry.h).
#include <cmath>

#include "platform/mesh/d3dx_mesh_geometry.h"
#include "platform/mesh/mesh_access.h"

using meshgeometry::LockedVertices;

namespace {

// `direction` without its part along `axis` (a unit vector), normalised; zero stays zero.
D3DXVECTOR3 orthogonalTo(const D3DXVECTOR3& direction, const D3DXVECTOR3& axis) {
  // Gram-Schmidt step, e.g. direction (1,0,1) against axis (0,0,1) leaves (1,0,0).
  D3DXVECTOR3 d = direction - axis * D3DXVec3Dot(&direction, &axis);
  if (D3DXVec3LengthSq(&d) > 0) D3DXVec3Normalize(&d, &d);
  return d;
}

}  // namespace

HRESULT D3DXComputeTangent(ID3DXMesh* mesh, DWORD texStage, DWORD tangentIndex,
                           DWORD binormIndex, DWORD wrap, const DWORD* adjacency) {
  // Texture stage and element indices are limited to the ranges checked here; adjacency is not
  // supported.
  if (!mesh || adjacency || texStage > 7 || tangentIndex > 15 || binormIndex > 15)
    return D3DERR_INVALIDCALL;
  using meshgeometry::elementOffset;
  const int position = elementOffset(*mesh, D3DDECLUSAGE_POSITION, 0, D3DDECLTYPE_FLOAT3);
  const int normal = elementOffset(*mesh, D3DDECLUSAGE_NORMAL, 0, D3DDECLTYPE_FLOAT3);
  const int uv = elementOffset(*mesh, D3DDECLUSAGE_TEXCOORD, BYTE(texStage), D3DDECLTYPE_FLOAT2);
  const int tangent = elementOffset(*mesh, D3DDECLUSAGE_TANGENT, BYTE(tangentIndex), D3DDECLTYPE_FLOAT3);
  const int binormal = elementOffset(*mesh, D3DDECLUSAGE_BINORMAL, BYTE(binormIndex), D3DDECLTYPE_FLOAT3);
  // Position, normal and the stage's texture coordinates are required, but only one of the tangent
  // and binormal outputs needs to exist.
  if (position < 0 || normal < 0 || uv < 0 || (tangent < 0 && binormal < 0))
    return D3DERR_INVALIDCALL;
  const std::vector<DWORD> corners = meshgeometry::triangles(*mesh);
  LockedVertices vertices(*mesh);
  if (!vertices.ok()) return D3DERR_INVALIDCALL;

  const DWORD count = mesh->GetNumVertices();
  std::vector<D3DXVECTOR3> uSums(count, D3DXVECTOR3(0, 0, 0)), vSums(count, D3DXVECTOR3(0, 0, 0));
  std::vector<bool> used(count, false);
  for (size_t f = 0; f + 2 < corners.size(); f += 3) {
    const DWORD i0 = corners[f], i1 = corners[f + 1], i2 = corners[f + 2];
    const D3DXVECTOR3 p0 = vertices.vector3(i0, position);
    const D3DXVECTOR3 e1 = vertices.vector3(i1, position) - p0;
    const D3DXVECTOR3 e2 = vertices.vector3(i2, position) - p0;
    const D3DXVECTOR2 t0 = vertices.vector2(i0, uv);
    const D3DXVECTOR2 d1 = vertices.vector2(i1, uv) - t0, d2 = vertices.vector2(i2, uv) - t0;
    // The determinant of the two UV edges (twice the signed UV area); zero means the face's UVs
    // are collinear, and a non-finite value comes from NaN or infinite coordinates, so no
    // direction can be solved.
    const float area = d1.x * d2.y - d2.x * d1.y;
    if (area == 0 || !std::isfinite(area)) continue;
    // Solves e1 = d1.x*U + d1.y*V and e2 = d2.x*U + d2.y*V for the surface directions U and V of
    // increasing u and v; e.g. d1 = (1,0) and d2 = (0,1) give area 1, U = e1 and V = e2.
    const D3DXVECTOR3 uDirection = (e1 * d2.y - e2 * d1.y) / area;
    const D3DXVECTOR3 vDirection = (e2 * d1.x - e1 * d2.x) / area;
    // The directions are summed without normalising, so a face weighs in by how much position it
    // covers per unit of UV.
    for (DWORD i : {i0, i1, i2}) {
      uSums[i] += uDirection;
      vSums[i] += vDirection;
      used[i] = true;
    }
  }
  for (DWORD v = 0; v < count; ++v) {
    if (!used[v]) continue;
    // The normal is read from the buffer, so normals must already be computed; each vertex's
    // tangent is its summed U direction made perpendicular to the normal.
    D3DXVECTOR3 n = vertices.vector3(v, normal);
    if (D3DXVec3LengthSq(&n) > 0) D3DXVec3Normalize(&n, &n);
    const D3DXVECTOR3 t = orthogonalTo(uSums[v], n);
    if (tangent >= 0) vertices.setVector3(v, tangent, t);
    // The binormal is made perpendicular first to the normal, then to the unit tangent, so it
    // keeps the V direction's sign (the texture's handedness) rather than being a cross product; a
    // zero tangent leaves it perpendicular only to the normal.
    if (binormal >= 0) vertices.setVector3(v, binormal, orthogonalTo(orthogonalTo(vSums[v], n), t));
  }
  return D3D_OK;
}
