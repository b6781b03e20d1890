// Reading a mesh object into the engine's arrays, and writing PCA weights into its vertices.
#pragma once

#include "platform/mesh/d3dx_mesh.h"
#include "platform/prt/d3dx_prt.h"

namespace prt {

// Positions, normals (when the layout has float3 normals), indices and attributes; false when
// the mesh has no float3 position or cannot be locked.
bool readGeometry(ID3DXMesh& mesh, PRTGeometry& geometry);

// Writes `count` floats per vertex from `values` (sample-major) into consecutive float4
// elements of `usage` from `usageIndexStart` on; false when the layout lacks one of them.
bool writeFloat4Elements(ID3DXMesh& mesh, BYTE usage, UINT usageIndexStart, UINT count,
                         const float* values);

}  // namespace prt
