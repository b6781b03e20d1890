// Messages about scripts misusing a mesh (a vertex accessor on a mesh that is not locked, a
// vertex number outside the mesh, a layout without the field asked for, a deformation of a mesh
// other than the one whose rest positions are kept).  Each kind is reported once per run on
// standard error, with the script file and line of the call, so a call made every frame does not
// flood the output.
#pragma once

enum class MeshMisuse { NotLocked, VertexOutOfRange, LayoutTooSmall, DeformOtherMesh };

void reportMeshMisuse(MeshMisuse kind, const char* method, const char* detail);
