// Sphere mapping and the wave deformation (see mesh_deform.h).  The wave's sines and cosines
// depend only on the call's arguments, so they are evaluated once per call, in double precision.
#include "render/meshes/mesh_deform.h"

#include <cmath>
#include <cstring>

namespace {

// Pi to four decimals, which scales asin's -pi/2..pi/2 to 0..1 in the texture coordinates, e.g.
// asin(1)/3.1416 + 0.5 ≈ 1.
constexpr float kPi = 3.1416f;

// Copies three floats from a byte offset, so the vertex data needs no float alignment at that
// address.
D3DXVECTOR3 read3(const BYTE* at) {
  D3DXVECTOR3 v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

}  // namespace

void sphereEnvMapUVs(BYTE* vertices, DWORD count, DWORD stride, const D3DXVECTOR3& eye) {
  for (DWORD i = 0; i < count; ++i) {
    BYTE* vertex = vertices + size_t(i) * stride;
    // Example: normal (0,0,1) and eye (0,0,1) give d = 1 and R = (0,0,-1), so u = v = 0.5, the
    // texture's centre.
    const D3DXVECTOR3 n = read3(vertex + 12);
    const float d = D3DXVec3Dot(&n, &eye);
    D3DXVECTOR3 r = eye - n * (2 * d);
    D3DXVec3Normalize(&r, &r);
    const float uv[2] = {std::asin(r.x) / kPi + 0.5f, std::asin(r.y) / kPi + 0.5f};
    std::memcpy(vertex + 24, uv, sizeof uv);
  }
}

void radialDeformVertices(BYTE* vertices, DWORD count, DWORD stride, const float* rest, float t,
                          float s, float k, float a, float b) {
  const double wave1 = 0.3 * a * std::sin(0.4 + 0.2 * (t + 0.5));
  const double wave2 = 0.2 * a * std::cos(0.5 * (t + 0.5) - 0.4) + 0.14 * std::sin(0.2 * t) +
                       0.2 * b * std::cos(0.3 * t + 4.4);
  for (DWORD i = 0; i < count; ++i) {
    const D3DXVECTOR3 p(rest[i * 3], rest[i * 3 + 1], rest[i * 3 + 2]);
    const float r = D3DXVec3Length(&p) / s;
    // Vertices near the origin stay where they are, which also keeps a zero rest position out of
    // the normalization below.
    if (r <= 0.1f) continue;
    BYTE* vertex = vertices + size_t(i) * stride;
    const D3DXVECTOR3 c = read3(vertex);
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &p);
    const float alpha = std::fabs(d.y);
    // The side vector leans toward z as the direction nears the y axis, e.g. d = (0,1,0) gives
    // side (0,0,1); both crosses then give T and Q perpendicular to d.
    const D3DXVECTOR3 side(0, 1 - alpha, alpha);
    D3DXVECTOR3 sd, t1, q;
    D3DXVec3Cross(&sd, &side, &d);
    D3DXVec3Normalize(&t1, &sd);
    D3DXVec3Cross(&q, &sd, &d);
    D3DXVec3Normalize(&q, &q);
    // Grows with the square of the scaled distance: a vertex at 2 s with s = 1 and k = 0.5 gets
    // strength 4 · 1 · 0.5 = 2.
    const float strength = r * r * s * k;
    const float m1 = float(strength * wave1);
    const float m2 = float(strength * wave2);
    const D3DXVECTOR3 moved = D3DXVECTOR3(0.5f * (p.x + c.x), p.y, p.z) + t1 * m1 + q * m2;
    std::memcpy(vertex, &moved, sizeof moved);
  }
}
