// Per-vertex frames of a mesh computed from its faces, written into its vertex buffer in place:
// normals (D3DXComputeNormals) and tangents with binormals (D3DXComputeTangent).
//
// Normals: each face's unit normal (clockwise front faces of the left-handed convention),
// weighted at each corner by the corner's angle, summed per vertex and normalised.  Tangents:
// the directions in which the texture coordinates u and v grow across each face, summed per
// vertex, then made orthonormal against the normal (the binormal also against the tangent).
// Vertices that no face uses keep what they held.  Adjacency is not used: only null is accepted.
#pragma once

#include "platform/mesh/d3dx_mesh.h"

// D3DERR_INVALIDCALL when the mesh has no float3 POSITION and NORMAL of stream 0.
HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD* adjacency);

// Reads TEXCOORD `texStage` (float2) and writes TANGENT `tangentIndex` and BINORMAL
// `binormIndex` (float3) where the layout has them; D3DERR_INVALIDCALL when it has neither or
// lacks position, normal or those texture coordinates.  `wrap` is accepted and not used:
// coordinate differences are taken as they are.
HRESULT D3DXComputeTangent(ID3DXMesh* mesh, DWORD texStage, DWORD tangentIndex,
                           DWORD binormIndex, DWORD wrap, const DWORD* adjacency);
