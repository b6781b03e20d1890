// Frames and mesh containers of skinned meshes (see allocate_hierarchy.h).
#include "render/skinned_meshes/allocate_hierarchy.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/image/d3dx_texture.h"
#include "platform/mesh/d3dx_mesh_geometry.h"

namespace {

// Texture paths longer than this are cut to this many characters before the file is opened.
constexpr size_t kMaxPath = 260;
// The blended mesh goes in the managed pool and is reordered for the vertex cache.
constexpr DWORD kBlendOptions = D3DXMESH_MANAGED | D3DXMESHOPT_VERTEXCACHE;

// A null name gives an empty string. The copy is made with new[], to match the delete[] in
// DestroyFrame and DestroyMeshContainer.
char* copyName(const char* name) {
  const size_t length = name ? std::strlen(name) : 0;
  char* copy = new char[length + 1];
  if (length) std::memcpy(copy, name, length);
  copy[length] = 0;
  return copy;
}

// What the helper library's texture-from-file call does: the file at that path (not the data
// store), its own size, a full mip chain, the managed pool.
IDirect3DTexture9* textureFromFile(IDirect3DDevice9* device, const std::string& path) {
  std::ifstream in(path.substr(0, kMaxPath), std::ios::binary);
  if (!in) return nullptr;
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  IDirect3DTexture9* texture = nullptr;
  // The result is not checked; a failed load leaves texture null, which becomes that material's
  // entry.
  D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), UINT(bytes.size()), D3DX_DEFAULT,
                                      D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                      D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                      nullptr, &texture);
  return texture;
}

// Mid-grey diffuse and specular with zero alpha; all other members are zero.
D3DXMATERIAL greyMaterial() {
  D3DXMATERIAL m{};
  m.MatD3D.Diffuse = {0.5f, 0.5f, 0.5f, 0};
  m.MatD3D.Specular = {0.5f, 0.5f, 0.5f, 0};
  return m;
}

}  // namespace

HRESULT CAllocateHierarchy::CreateFrame(const char* name, D3DXFRAME** newFrame) {
  if (!newFrame) return D3DERR_INVALIDCALL;
  auto* frame = new SkinFrame{};
  frame->Name = copyName(name);
  // The combined transform stays the identity until updateFrames runs.
  D3DXMatrixIdentity(&frame->TransformationMatrix);
  D3DXMatrixIdentity(&frame->CombinedTransformationMatrix);
  *newFrame = frame;
  return D3D_OK;
}

HRESULT CAllocateHierarchy::CreateMeshContainer(const char* name, const D3DXMESHDATA* meshData,
                                                const D3DXMATERIAL* materials,
                                                const D3DXEFFECTINSTANCE*, DWORD numMaterials,
                                                const DWORD*, ID3DXSkinInfo* skinInfo,
                                                D3DXMESHCONTAINER** newMeshContainer) {
  if (!newMeshContainer) return D3DERR_INVALIDCALL;
  *newMeshContainer = nullptr;
  // Only plain meshes are accepted; patch and progressive meshes fail, with *newMeshContainer left
  // null.
  if (!meshData || meshData->Type != D3DXMESHTYPE_MESH || !meshData->pMesh) return E_FAIL;
  auto* c = new SkinMeshContainer{};
  c->Name = copyName(name);
  c->MeshData.Type = D3DXMESHTYPE_MESH;
  ID3DXMesh* mesh = meshData->pMesh;
  if (!(mesh->GetFVF() & D3DFVF_NORMAL)) {
    // Lighting needs normals: a copy with them, computed from the faces.
    ID3DXMesh* withNormals = nullptr;
    if (mesh->CloneMeshFVF(mesh->GetOptions(), mesh->GetFVF() | D3DFVF_NORMAL, device_,
                           &withNormals) != D3D_OK) {
      // DestroyMeshContainer handles a partly filled container, because it null-checks every
      // member it releases.
      DestroyMeshContainer(c);
      return E_OUTOFMEMORY;
    }
    D3DXComputeNormals(withNormals, nullptr);
    c->MeshData.pMesh = withNormals;
  } else {
    // Both branches leave the container owning exactly one reference, which DestroyMeshContainer
    // releases.
    mesh->AddRef();
    c->MeshData.pMesh = mesh;
  }

  if (numMaterials > 0 && materials) {
    for (DWORD i = 0; i < numMaterials; ++i) {
      c->materials.push_back(materials[i]);
      // The names are copied into strings, so the container does not depend on the loader's
      // material buffers.
      c->textureNames.push_back(materials[i].pTextureFilename ? materials[i].pTextureFilename : "");
    }
  } else {
    c->materials.push_back(greyMaterial());
    c->textureNames.push_back("");
  }
  for (size_t i = 0; i < c->materials.size(); ++i) {
    c->materials[i].pTextureFilename = nullptr;  // the names live in textureNames
    // The textures stay index-aligned with the materials, holding null where a name is empty or
    // the load failed.
    c->textures.push_back(c->textureNames[i].empty() ? nullptr
                                                     : textureFromFile(device_, c->textureNames[i]));
  }
  c->NumMaterials = DWORD(c->materials.size());
  // pMaterials points into the vector, so materials must not grow after this point.
  c->pMaterials = c->materials.data();

  if (skinInfo) {
    skinInfo->AddRef();
    c->pSkinInfo = skinInfo;
    c->originalMesh = c->MeshData.pMesh;
    // originalMesh holds its own reference to the unblended mesh; the Release below drops the
    // container's reference, so the mesh lives on through originalMesh.
    c->originalMesh->AddRef();
    for (DWORD b = 0; b < skinInfo->GetNumBones(); ++b)
      c->boneOffsets.push_back(*skinInfo->GetBoneOffsetMatrix(b));
    // Bone pointers stay null until CSkinMesh9::bindBones fills them by name.
    c->boneMatrices.assign(skinInfo->GetNumBones(), nullptr);
    ID3DXMesh* blended = nullptr;
    if (skinInfo->ConvertToBlendedMesh(c->originalMesh, kBlendOptions, nullptr, nullptr, nullptr,
                                       nullptr, &c->numInfluences, &c->numAttributeGroups,
                                       &c->boneCombinations, &blended) != D3D_OK) {
      DestroyMeshContainer(c);
      return E_OUTOFMEMORY;
    }
    c->MeshData.pMesh->Release();
    c->MeshData.pMesh = blended;
    // The first group that uses more bones than the device blends.
    const auto* groups = static_cast<const D3DXBONECOMBINATION*>(c->boneCombinations->GetBufferPointer());
    // The default means that every group is drawn in hardware. With a limit of 4 and groups using
    // 2, 3, 5 and 2 bones, softwareStart becomes 2, and groups 2 and 3 both go to software.
    c->softwareStart = c->numAttributeGroups;
    for (DWORD g = 0; g < c->numAttributeGroups; ++g) {
      DWORD used = 0;
      for (DWORD s = 0; s < c->numInfluences; ++s) used += groups[g].BoneId[s] != kUnusedBone;
      if (used > maxBlendMatrices_) {
        c->softwareStart = g;
        break;
      }
    }
  }
  *newMeshContainer = c;
  return D3D_OK;
}

HRESULT CAllocateHierarchy::DestroyFrame(D3DXFRAME* frame) {
  auto* f = static_cast<SkinFrame*>(frame);
  // Frames come from CreateFrame, so the cast and the delete[] of the copied name both hold.
  delete[] f->Name;
  delete f;
  return D3D_OK;
}

HRESULT CAllocateHierarchy::DestroyMeshContainer(D3DXMESHCONTAINER* meshContainer) {
  auto* c = static_cast<SkinMeshContainer*>(meshContainer);
  delete[] c->Name;
  // Each member is null-checked, since the failure paths in CreateMeshContainer destroy containers
  // that are only partly built.
  if (c->MeshData.pMesh) c->MeshData.pMesh->Release();
  if (c->originalMesh) c->originalMesh->Release();
  if (c->pSkinInfo) c->pSkinInfo->Release();
  if (c->boneCombinations) c->boneCombinations->Release();
  for (IDirect3DTexture9* t : c->textures)
    if (t) t->Release();
  delete c;
  return D3D_OK;
}
