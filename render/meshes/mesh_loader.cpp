// Mesh files through the data store: load, then normals, then the tangent layouts.
#include "render/meshes/mesh_loader.h"

#include "core/process_state.h"
#include "platform/mesh/d3dx_mesh_geometry.h"
#include "platform/mesh/d3dx_x_file.h"

namespace {

// Position, normal, two texture coordinates and a tangent: 44 bytes per vertex.
constexpr D3DVERTEXELEMENT9 kTangentLayout[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 32, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
    D3DDECL_END()};

// The tangent layout with a binormal added at byte 44: 56 bytes per vertex.
constexpr D3DVERTEXELEMENT9 kBinormalLayout[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 32, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
    {0, 44, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
    D3DDECL_END()};

// The loaded mesh replaced by a managed copy in `layout` with tangents computed, when the copy
// can be made.
ID3DXMesh* withTangents(ID3DXMesh* mesh, const D3DVERTEXELEMENT9* layout) {
  ID3DXMesh* clone = nullptr;
  // When no copy is made, the loaded mesh is returned unchanged, without tangents.
  mesh->CloneMesh(D3DXMESH_MANAGED, layout, device, &clone);
  if (!clone) return mesh;
  D3DXComputeTangent(clone, 0, 0, 0, TRUE, nullptr);
  // The copy replaces the loaded mesh, so the loaded one's reference is dropped here and the
  // caller holds only the copy.
  mesh->Release();
  return clone;
}

}  // namespace

bool RwDataHandler_Mesh::load(const void* data, uint32_t size, void*& object,
                              std::string& error) {
  object = nullptr;
  ID3DXMesh* mesh = nullptr;
  DWORD materials = 0;
  xfile::loadMesh(data, size, systemMemory ? D3DXMESH_SYSTEMMEM : 0, device, nullptr, &materials,
                  &mesh, error);
  // Set before the mesh is checked, from whatever the loader left in `materials`, which starts at
  // 0.
  materialCount = materials;
  if (!mesh) return false;
  // Normals are computed before the tangent copy is made, so the copy carries them.
  if (computeNormals) D3DXComputeNormals(mesh, nullptr);
  // With both options set, only the binormal layout is built.
  if (addTangentsAndBinormals) mesh = withTangents(mesh, kBinormalLayout);
  else if (addTangents) mesh = withTangents(mesh, kTangentLayout);
  object = mesh;
  return true;
}
