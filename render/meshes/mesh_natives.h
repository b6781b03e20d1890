// The scripts' mesh constructors: loading by name through the data store (shared, or a unique
// instance), the teapot, extruded text and cached letters; and the subset-count map that `draw`
// reads.
//
// A file missing from the store, or one that is not a readable mesh file, ends the demo with
// "Error loading mesh (NAME) - Abort" (the reason is printed on standard output first).  Text
// and letters give an empty handle when no face or no outline can be had.
#pragma once

#include <string>

#include "render/meshes/mesh_handle.h"

MeshHandle createMeshFromFile(const std::string& name);
MeshHandle createEditableMeshFromFile(const std::string& name);
MeshHandle createMeshFromFile_withTangents(const std::string& name);
MeshHandle createMeshFromFile_withBinormals(const std::string& name);
// A new mesh, unless the name was loaded shared before (the store then shares that one);
// `systemMemory` ≠ 0 keeps its buffers in system memory.  Not entered in the subset-count map,
// so it draws subset 0 only.
MeshHandle createMeshFromFile_uniqueInstance(const std::string& name, int systemMemory);

MeshHandle createTeapot();
// Arguments: font face, text, extrusion.  Text bytes are Latin-1 characters.
MeshHandle createText(const std::string& face, const std::string& text, const float& extrusion);
// A letter mesh of the first character of `letter` (a space is drawn as "_"), extrusion 0.1,
// cached by the letter string alone: the face of the first call for a letter stays.
MeshHandle createMesh_GetFontLetter(const std::string& face, const std::string& letter);

// The number of materials of a mesh loaded by name; 1 for any other mesh.
DWORD subsetCountOf(const ID3DXMesh* mesh);
