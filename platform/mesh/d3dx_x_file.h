// Meshes from mesh files ("X" files) in memory: every "Mesh" of the file, under its frames'
// transforms, merged into one mesh with one subset per material (see x_file_parser.h for the
// encodings accepted, docs/meshes.md for the features and the vertex numbering).
//
// Vertex numbering: vertex i of the first mesh in the file is vertex i of the result.  A file
// vertex gets a second copy, appended after the file's vertices, only where the faces give it
// two different normals; texture coordinates and colours are per file vertex and never split.
// Later meshes of the file follow, each with its own vertices and then its copies.
//
// Layout: position, then normal when the file has normals, diffuse colour when it has vertex
// colours, one texture-coordinate pair when it has them (the flexible vertex format order).
// Faces are triangles (polygons become fans from their first corner), sorted by material with
// an attribute table; 32-bit indices when there are more than 65,536 vertices.  A mesh without
// a material list gets one white material.
#pragma once

#include <string>

#include "platform/mesh/d3dx_mesh.h"

// `adjacency` and `effectInstances` are not produced (set to null when given); `materials`
// receives D3DXMATERIAL records followed by their texture names.
HRESULT D3DXLoadMeshFromXInMemory(const void* memory, DWORD sizeOfMemory, DWORD options,
                                  IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                                  ID3DXBuffer** materials, ID3DXBuffer** effectInstances,
                                  DWORD* numMaterials, ID3DXMesh** mesh);

namespace xfile {

// D3DXLoadMeshFromXInMemory with the reason of a failure in `error` ("line 12: face 3 uses
// vertex 9 of 8", ...).
HRESULT loadMesh(const void* memory, DWORD sizeOfMemory, DWORD options, IDirect3DDevice9* device,
                 ID3DXBuffer** materials, DWORD* numMaterials, ID3DXMesh** mesh,
                 std::string& error);

}  // namespace xfile
