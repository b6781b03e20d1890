// Feeds arbitrary bytes to both mesh-file loaders on the recording device.  The mesh loader's
// accepted meshes get what the mesh part does with them (normals, the tangent copy, drawing
// every subset); the hierarchy loader's get the skinned-mesh path (blended meshes of every skin,
// the animation played on).  Seeds: the cube in every encoding and the skinned bar.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/mesh/d3dx_hierarchy.h"
#include "platform/mesh/d3dx_mesh_geometry.h"
#include "platform/mesh/d3dx_x_file.h"
#include "render/meshes/mesh_layouts.h"
#include "tests/platform/gfx/recording_device.h"

namespace {

class Allocator : public ID3DXAllocateHierarchy {
 public:
  HRESULT CreateFrame(const char*, D3DXFRAME** frame) override {
    *frame = new D3DXFRAME{};
    return D3D_OK;
  }
  HRESULT CreateMeshContainer(const char*, const D3DXMESHDATA* data, const D3DXMATERIAL*,
                              const D3DXEFFECTINSTANCE*, DWORD, const DWORD*, ID3DXSkinInfo* skin,
                              D3DXMESHCONTAINER** container) override {
    *container = new D3DXMESHCONTAINER{};
    (*container)->MeshData = *data;
    data->pMesh->AddRef();
    if (skin) {
      skin->AddRef();
      (*container)->pSkinInfo = skin;
    }
    return D3D_OK;
  }
  HRESULT DestroyFrame(D3DXFRAME* frame) override {
    delete frame;
    return D3D_OK;
  }
  HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* container) override {
    container->MeshData.pMesh->Release();
    if (container->pSkinInfo) container->pSkinInfo->Release();
    delete container;
    return D3D_OK;
  }
};

void blendEverySkin(const D3DXFRAME* frame) {
  for (; frame; frame = frame->pFrameSibling) {
    for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer) {
      if (!c->pSkinInfo) continue;
      DWORD influences = 0, groups = 0;
      ID3DXBuffer* table = nullptr;
      ID3DXMesh* blended = nullptr;
      if (c->pSkinInfo->ConvertToBlendedMesh(c->MeshData.pMesh, D3DXMESH_MANAGED, nullptr,
                                             nullptr, nullptr, nullptr, &influences, &groups,
                                             &table, &blended) == D3D_OK) {
        for (DWORD g = 0; g < groups; ++g) blended->DrawSubset(g);
        blended->Release();
        table->Release();
      }
    }
    blendEverySkin(frame->pFrameFirstChild);
  }
}

void loadHierarchy(RecordingDevice& device, const uint8_t* data, size_t size) {
  Allocator allocator;
  D3DXFRAME* root = nullptr;
  ID3DXAnimationController* controller = nullptr;
  std::string error;
  if (xfile::loadHierarchy(data, DWORD(size), D3DXMESH_MANAGED, device.get(), &allocator, &root,
                           &controller, error) != D3D_OK) {
    if (root || controller || error.empty()) __builtin_trap();
    return;
  }
  blendEverySkin(root);
  D3DXVECTOR3 center;
  float radius;
  D3DXFrameCalculateBoundingSphere(root, &center, &radius);
  if (controller) {
    controller->AdvanceTime(0.25, nullptr);
    controller->AdvanceTime(1e6, nullptr);
    controller->Release();
  }
  D3DXFrameDestroy(root, &allocator);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RecordingDevice* device = new RecordingDevice;
  device->clearCalls();  // the log holds one input's calls at most
  loadHierarchy(*device, data, size);
  ID3DXMesh* mesh = nullptr;
  ID3DXBuffer* materials = nullptr;
  DWORD materialCount = 0;
  std::string error;
  if (xfile::loadMesh(data, DWORD(size), 0, device->get(), &materials, &materialCount, &mesh,
                      error) != D3D_OK) {
    if (mesh || error.empty()) __builtin_trap();  // a failure always says why
    return 0;
  }
  if (!materials || materialCount == 0) __builtin_trap();
  D3DXComputeNormals(mesh, nullptr);
  ID3DXMesh* clone = nullptr;
  if (mesh->CloneMesh(D3DXMESH_MANAGED, kBinormalLayout, device->get(), &clone) == D3D_OK) {
    D3DXComputeTangent(clone, 0, 0, 0, TRUE, nullptr);
    clone->Release();
  }
  for (DWORD subset = 0; subset < materialCount; ++subset) mesh->DrawSubset(subset);
  materials->Release();
  mesh->Release();
  return 0;
}
