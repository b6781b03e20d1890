// The scripts' skinned-mesh functions: loading by name (one shared CSkinMesh9 per name, kept
// for the run), drawing at a time, and the two overload flags.  A file missing from the store
// ends the demo with "Error loading skinned mesh (NAME) - Abort"; a file the hierarchy loader
// cannot read gives a mesh that draws nothing.
#pragma once

#include <string>

#include "render/skinned_meshes/skinned_mesh_handle.h"

SkinnedMeshHandle createSkinnedMeshFromFile(const std::string& name);
void skinnedMeshDraw(SkinnedMeshHandle& mesh, float time);
void skinnedMeshSetOverloadMaterial(SkinnedMeshHandle& mesh, int overload);
void skinnedMeshSetOverloadTexture(SkinnedMeshHandle& mesh, int overload);
