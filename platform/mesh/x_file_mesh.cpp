// Mesh files into one mesh: every mesh of the file under its frames' transforms (see
// d3dx_x_file.h for the numbering and layout rules).
#include "platform/mesh/d3dx_x_file.h"
#include "platform/mesh/x_file_geometry.h"
#include "platform/mesh/x_file_parser.h"

namespace xfile {
namespace {

bool visit(const DataObject& object, const D3DXMATRIX& parent, const NamedObjects& named,
           Geometry& g, std::string& error) {
  if (object.type == "Mesh") return appendMesh(object, parent, named, g, error);
  if (object.type != "Frame") return true;
  D3DXMATRIX local, world;
  if (!frameTransform(object, local, error)) return false;
  D3DXMatrixMultiply(&world, &local, &parent);
  for (const DataObject& child : object.children)
    if (!visit(child, world, named, g, error)) return false;
  // A frame may name a mesh defined elsewhere in the file.
  for (const std::string& reference : object.references)
    if (const DataObject* mesh = named.find(reference, "Mesh"))
      if (!appendMesh(*mesh, world, named, g, error)) return false;
  return true;
}

}  // namespace

HRESULT loadMesh(const void* memory, DWORD sizeOfMemory, DWORD options, IDirect3DDevice9* device,
                 ID3DXBuffer** materials, DWORD* numMaterials, ID3DXMesh** mesh,
                 std::string& error) {
  if (!mesh || !device) return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  if (materials) *materials = nullptr;
  if (numMaterials) *numMaterials = 0;
  std::vector<DataObject> objects;
  if (!parse(memory, sizeOfMemory, objects, error)) return E_FAIL;
  const NamedObjects named(objects);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  Geometry geometry;
  for (const DataObject& o : objects)
    if (!visit(o, identity, named, geometry, error)) return E_FAIL;
  if (geometry.triangles.empty()) {
    error = "no mesh with faces in the file";
    return E_FAIL;
  }
  const HRESULT made = makeMesh(geometry, options, device, mesh);
  if (made != D3D_OK) {
    error = "the device could not hold the mesh";
    return made;
  }
  if (materials) *materials = materialBuffer(geometry.materials);
  if (numMaterials) *numMaterials = DWORD(geometry.materials.size());
  return D3D_OK;
}

}  // namespace xfile

HRESULT D3DXLoadMeshFromXInMemory(const void* memory, DWORD sizeOfMemory, DWORD options,
                                  IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                                  ID3DXBuffer** materials, ID3DXBuffer** effectInstances,
                                  DWORD* numMaterials, ID3DXMesh** mesh) {
  if (adjacency) *adjacency = nullptr;
  if (effectInstances) *effectInstances = nullptr;
  std::string error;
  return xfile::loadMesh(memory, sizeOfMemory, options, device, materials, numMaterials, mesh,
                         error);
}
