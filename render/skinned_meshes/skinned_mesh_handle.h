// The handle scripts and native code hold to a skinned mesh (the script type `skinnedMesh` is
// this handle stored by value; empty by default).  Handles made from one file name share one
// CSkinMesh9, and with it one animation controller (see skinned_mesh_natives.h).
#pragma once

#include "render/skinned_meshes/skin_mesh.h"
#include "store/rw_smart_pointer.h"

// The type name every skinned-mesh handle reports.
struct SkinnedMeshNameFunctor {
  const char* operator()() const { return "SkinnedMesh"; }
};

using SkinnedMeshHandle = RwSmartPointer<CSkinMesh9, DeleteDestruct, SkinnedMeshNameFunctor>;
