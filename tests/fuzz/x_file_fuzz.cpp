// Feeds arbitrary bytes to the mesh-file loader on the recording device, then runs what the
// mesh loader does with an accepted mesh (normals, the tangent copy, drawing every subset), so
// any mesh the loader lets through is also used in full.  Seeds: the cube in every encoding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/mesh/d3dx_mesh_geometry.h"
#include "platform/mesh/d3dx_x_file.h"
#include "tests/platform/gfx/recording_device.h"

namespace {

const D3DVERTEXELEMENT9 kBinormalLayout[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 32, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
    {0, 44, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
    D3DDECL_END()};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RecordingDevice* device = new RecordingDevice;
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
  device->clearCalls();
  return 0;
}
