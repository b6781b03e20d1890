// The two per-vertex algorithms of `mesh` on vertex data in the editing layout (position at byte
// 0, normal at 12, texture coordinates at 24, `stride` bytes per vertex): the spherical
// environment mapping and the fixed wave deformation.
#pragma once

#include "platform/math/d3dx_math.h"

// u and v of every vertex from its (untransformed) normal and the unit vector `eye` from the
// object's origin to the camera: R = normalize(E - 2(N.E)N), u = asin(R.x)/3.1416 + 0.5,
// v = asin(R.y)/3.1416 + 0.5.
void sphereEnvMapUVs(BYTE* vertices, DWORD count, DWORD stride, const D3DXVECTOR3& eye);

// The wave deformation of `radialDeform(t, s, k, a, b)`: each vertex farther than 0.1 s from the
// origin in its rest position P (3 floats per vertex in `rest`) moves to
// (0.5 (P.x + C.x), P.y, P.z) + m1 T + m2 Q, C being its current position.
void radialDeformVertices(BYTE* vertices, DWORD count, DWORD stride, const float* rest, float t,
                          float s, float k, float a, float b);
