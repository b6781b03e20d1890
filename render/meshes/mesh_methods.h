// The methods of the script type `mesh`.  Every one does nothing on an empty handle
// (getNumVertices gives 0).
//
// Vertex editing: lockVertex locks this mesh's vertices until its releaseVertex; the accessors
// (getVertexData, getVertex, getNormal, setVertex, setUV) work on a mesh locked that way, on a
// vertex number inside the mesh, and on a layout that holds the field (position at byte 0,
// normal at 12, texture coordinates at 24); anything else does nothing and is reported once.
// updateSphereEnvMap, radialDeform and getVertices lock and unlock for themselves.
#pragma once

#include "render/meshes/mesh_handle.h"
#include "scriptlib/math_types.h"

void meshDraw(MeshHandle& mesh);
void meshLockVertex(MeshHandle& mesh);
int meshGetNumVertices(MeshHandle& mesh);
void meshGetVertexData(MeshHandle& mesh, vectorN& positions);
void meshGetVertex(MeshHandle& mesh, const int& index, vector3& position);
void meshGetNormal(MeshHandle& mesh, const int& index, vector3& normal);
void meshSetVertex(MeshHandle& mesh, const int& index, const vector3& position);
void meshSetUV(MeshHandle& mesh, const int& index, const float& u, const float& v);
// Unlocks; `recomputeNormals` exactly 1 recomputes the normals.
void meshReleaseVertex(MeshHandle& mesh, int recomputeNormals);
void meshUpdateSphereEnvMap(MeshHandle& mesh, int recomputeNormals);
// The rest positions are taken from the first mesh deformed and kept for the run; a mesh with
// another vertex count is refused.
void meshRadialDeform(MeshHandle& mesh, float t, float s, float k, float a, float b);
void meshGetVertices(MeshHandle& mesh, vectorN& positions);
