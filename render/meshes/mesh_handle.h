// The handle scripts and native code hold to a mesh (the script type `mesh` is this handle
// stored by value; empty by default).  Meshes loaded by name are shared through the data store;
// teapots, text and letters are handles of their own (see mesh_natives.h).
//
// Use:
//   MeshHandle m = createMeshFromFile("models\\ship.x");   // fatal when the file is missing
//   if (m) m->DrawSubset(0);
#pragma once

#include "platform/mesh/d3dx_mesh.h"
#include "store/rw_smart_pointer.h"

// The type name every mesh handle reports.
struct MeshNameFunctor {
  const char* operator()() const { return "Mesh"; }
};

using MeshHandle = RwSmartPointer<ID3DXMesh, DXReleaseDestruct, MeshNameFunctor>;
