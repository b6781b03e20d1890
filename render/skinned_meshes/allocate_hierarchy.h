// The allocator the skinned-mesh loader hands to the hierarchy loader, and the frame and mesh
// container records it makes: frames with their combined transform; containers with the mesh as
// loaded (normals added where its layout has none), materials (one grey material when the file
// has none), one texture per material read from its file path, the skin, bone offsets and
// pointers to the bones' combined transforms, and the vertex-blended mesh with its bone
// combinations and the first group that needs software vertex processing.
#pragma once

#include <string>
#include <vector>

#include "platform/mesh/d3dx_hierarchy.h"

struct SkinFrame : D3DXFRAME {
  D3DXMATRIX CombinedTransformationMatrix;
};

struct SkinMeshContainer : D3DXMESHCONTAINER {
  ID3DXMesh* originalMesh = nullptr;
  std::vector<D3DXMATERIAL> materials;
  std::vector<std::string> textureNames;
  std::vector<IDirect3DTexture9*> textures;  // null where a material has none or it failed
  std::vector<D3DXMATRIX> boneOffsets;
  std::vector<const D3DXMATRIX*> boneMatrices;  // bound after loading by bone name
  DWORD numInfluences = 0;
  DWORD numAttributeGroups = 0;
  ID3DXBuffer* boneCombinations = nullptr;
  DWORD softwareStart = 0;  // groups from here on need software vertex processing
};

class CAllocateHierarchy : public ID3DXAllocateHierarchy {
 public:
  // `maxBlendMatrices`: the device's MaxVertexBlendMatrices.
  CAllocateHierarchy(IDirect3DDevice9* device, DWORD maxBlendMatrices)
      : device_(device), maxBlendMatrices_(maxBlendMatrices) {}

  HRESULT CreateFrame(const char* name, D3DXFRAME** newFrame) override;
  HRESULT CreateMeshContainer(const char* name, const D3DXMESHDATA* meshData,
                              const D3DXMATERIAL* materials,
                              const D3DXEFFECTINSTANCE* effectInstances, DWORD numMaterials,
                              const DWORD* adjacency, ID3DXSkinInfo* skinInfo,
                              D3DXMESHCONTAINER** newMeshContainer) override;
  HRESULT DestroyFrame(D3DXFRAME* frame) override;
  HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* meshContainer) override;

 private:
  IDirect3DDevice9* device_;
  DWORD maxBlendMatrices_;
};
