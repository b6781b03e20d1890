// Turning the data objects of a mesh file into mesh geometry, for the two loaders of this
// folder: D3DXLoadMeshFromXInMemory (every mesh merged) and the hierarchy loader (one mesh per
// container).  The numbering and layout rules are those of d3dx_x_file.h.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/math/d3dx_math.h"
#include "platform/mesh/d3dx_mesh.h"
#include "platform/mesh/x_file_parser.h"

namespace xfile {

struct Material {
  D3DMATERIAL9 material{};
  std::string texture;
};

// Everything the file's meshes give, before it becomes a device mesh.
struct Geometry {
  std::vector<D3DXVECTOR3> positions, normals;
  std::vector<D3DXVECTOR2> uvs;
  std::vector<D3DCOLOR> colors;
  // For each vertex, its number among the vertices of the file's mesh it came from (a copy
  // made for a second normal names the vertex it copies).
  std::vector<DWORD> origins;
  bool hasNormals = false, hasUVs = false, hasColors = false;
  std::vector<DWORD> triangles;   // three vertex numbers per face
  std::vector<DWORD> attributes;  // one per face
  std::vector<Material> materials;
};

const DataObject* childOfType(const DataObject& object, const char* type);

// Every named object of the file, for references by name.
class NamedObjects {
 public:
  explicit NamedObjects(const std::vector<DataObject>& objects);
  const DataObject* find(const std::string& name, const char* type) const;

 private:
  void add(const DataObject& object);
  std::multimap<std::string, const DataObject*> named_;
};

// `local` from the frame's FrameTransformMatrix (identity without one); false with a message
// when the matrix is short.
bool frameTransform(const DataObject& frame, D3DXMATRIX& local, std::string& error);

// Appends one "Mesh" object, its vertices placed by `world`.
bool appendMesh(const DataObject& mesh, const D3DXMATRIX& world, const NamedObjects& named,
                Geometry& g, std::string& error);

// The device mesh: faces sorted by material with an attribute table.
HRESULT makeMesh(const Geometry& g, DWORD options, IDirect3DDevice9* device, ID3DXMesh** out);
// D3DXMATERIAL records followed by their texture names.
ID3DXBuffer* materialBuffer(const std::vector<Material>& materials);

}  // namespace xfile
