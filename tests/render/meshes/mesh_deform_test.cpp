// Sphere mapping and the wave deformation against the formulas, worked out here in double
// precision from their definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "render/meshes/mesh_methods.h"
#include "render/meshes/mesh_natives.h"
#include "render/state/camera_state.h"
#include "render/textures/texture_natives.h"
#include "tests/render/state/process_device_fixture.h"

namespace {

using MeshDeform = ProcessDeviceTest;

// 32 bytes a vertex, matching the position, normal and one-texture-coordinate format that meshOf
// creates; the raw memcpy in both helpers relies on this.
struct Vertex {  // the editing layout: position, normal, texture coordinates
  float p[3], n[3], uv[2];
};

// Builds a managed mesh of one face with as many vertices as given, copies them in byte for byte
// and hands ownership to a MeshHandle; the index buffer is never written.
MeshHandle meshOf(const std::vector<Vertex>& vertices) {
  ID3DXMesh* mesh = nullptr;
  D3DXCreateMeshFVF(1, DWORD(vertices.size()), D3DXMESH_MANAGED,
                    D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, device, &mesh);
  void* data = nullptr;
  mesh->LockVertexBuffer(0, &data);
  std::memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
  mesh->UnlockVertexBuffer();
  return ownedHandle<MeshHandle>(mesh);
}

// Reads every vertex back under a read-only lock, sized by the mesh's own vertex count.
std::vector<Vertex> verticesOf(MeshHandle& mesh) {
  std::vector<Vertex> out(mesh->GetNumVertices());
  void* data = nullptr;
  mesh->LockVertexBuffer(D3DLOCK_READONLY, &data);
  std::memcpy(out.data(), data, out.size() * sizeof(Vertex));
  mesh->UnlockVertexBuffer();
  return out;
}

TEST_F(MeshDeform, SphereMapReflectsTheCameraDirectionAboutEachNormal) {
  const double h = std::sqrt(0.5);
  // Camera straight up from the object's origin (world translated to (0, 0, 5)).
  struct Case {
    float normal[3];
    double u, v;
  };
  const double pi = 3.1416;
  const Case cases[] = {
      // N = E: R = -E = (0, -1, 0)
      {{0, 1, 0}, 0.5, std::asin(-1.0) / pi + 0.5},
      // N sideways: d = 0, R = E
      {{1, 0, 0}, 0.5, std::asin(1.0) / pi + 0.5},
      // N = (h, h, 0): d = h, R = E - 2hN = (-1, 0, 0)
      {{float(h), float(h), 0}, std::asin(-1.0) / pi + 0.5, 0.5},
  };
  std::vector<Vertex> vertices;
  // All three vertices sit at the origin with texture coordinates (9, 9), outside the mapped
  // range, so any vertex the update skipped fails its check.
  for (const Case& c : cases) vertices.push_back({{0, 0, 0}, {c.normal[0], c.normal[1], c.normal[2]}, {9, 9}});
  MeshHandle mesh = meshOf(vertices);
  D3DMATRIX world{};
  world._11 = world._22 = world._33 = world._44 = 1;
  world._43 = 5;
  device->SetTransform(D3DTS_WORLD, &world);
  cameraState.position = {0, 3, 5};
  meshUpdateSphereEnvMap(mesh, 0);
  const std::vector<Vertex> out = verticesOf(mesh);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_NEAR(out[i].uv[0], cases[i].u, 1e-5) << i;
    EXPECT_NEAR(out[i].uv[1], cases[i].v, 1e-5) << i;
    EXPECT_EQ(out[i].n[0], cases[i].normal[0]) << i;  // 0 leaves the normals as they were
  }
}

// The deformation written out from its definition.
D3DXVECTOR3 deformed(const double P[3], const double C[3], double t, double s, double k, double a,
                     double b) {
  // r is the distance from the origin in units of s. At r ≤ 0.1 the vertex keeps its current
  // position C; for example, (0.05, 0, 0.05) with s = 1.5 gives r ≈ 0.047.
  const double length = std::sqrt(P[0] * P[0] + P[1] * P[1] + P[2] * P[2]);
  const double r = length / s;
  if (r <= 0.1) return {float(C[0]), float(C[1]), float(C[2])};
  const double D[3] = {P[0] / length, P[1] / length, P[2] / length};
  const double alpha = std::fabs(D[1]);
  // S blends from y towards z as |D.y| grows, so for D = (0, 1, 0) it is z. T and Q below are S ×
  // D and (S × D) × D, each normalised, and both lie at right angles to D.
  const double S[3] = {0, 1 - alpha, alpha};
  auto cross = [](const double x[3], const double y[3], double out[3]) {
    out[0] = x[1] * y[2] - x[2] * y[1];
    out[1] = x[2] * y[0] - x[0] * y[2];
    out[2] = x[0] * y[1] - x[1] * y[0];
  };
  auto normalize = [](double v[3]) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i) v[i] /= l;
  };
  double SD[3], T[3], Q[3];
  cross(S, D, SD);
  std::memcpy(T, SD, sizeof T);
  normalize(T);
  cross(SD, D, Q);
  normalize(Q);
  // K grows with the square of r, so a vertex twice as far out moves four times as far along T and
  // Q.
  const double K = r * r * s * k;
  const double m1 = K * 0.3 * a * std::sin(0.4 + 0.2 * (t + 0.5));
  const double m2 = K * (0.2 * a * std::cos(0.5 * (t + 0.5) - 0.4) + 0.14 * std::sin(0.2 * t) +
                         0.2 * b * std::cos(0.3 * t + 4.4));
  // Only x mixes in the current position, halfway between rest and current. Y and z start from the
  // rest position alone, so a second call changes x but repeats y and z.
  return {float(0.5 * (P[0] + C[0]) + m1 * T[0] + m2 * Q[0]), float(P[1] + m1 * T[1] + m2 * Q[1]),
          float(P[2] + m1 * T[2] + m2 * Q[2])};
}

TEST_F(MeshDeform, RadialDeformFollowsTheWaveFromTheFirstMeshsRestPositions) {
  const std::vector<Vertex> rest = {{{0.05f, 0, 0.05f}, {}, {}},  // within 0.1 s: never moves
                                    {{1, 2, 3}, {}, {}},
                                    {{-2, 0.5f, 1}, {}, {}},
                                    {{0, 3, 0}, {}, {}}};
  MeshHandle mesh = meshOf(rest);
  const float t = 1.7f, s = 1.5f, k = 0.8f, a = 1.2f, b = -0.6f;
  std::vector<Vertex> current = rest;
  // Two rounds: the second round's expected x depends on the first round's output, which is why
  // `current` is updated after each one.
  for (int call = 0; call < 2; ++call) {
    meshRadialDeform(mesh, t, s, k, a, b);
    const std::vector<Vertex> out = verticesOf(mesh);
    for (size_t i = 0; i < rest.size(); ++i) {
      const double P[3] = {rest[i].p[0], rest[i].p[1], rest[i].p[2]};
      const double C[3] = {current[i].p[0], current[i].p[1], current[i].p[2]};
      const D3DXVECTOR3 expected = deformed(P, C, t, s, k, a, b);
      EXPECT_NEAR(out[i].p[0], expected.x, 1e-5) << call << " " << i;
      EXPECT_NEAR(out[i].p[1], expected.y, 1e-5) << call << " " << i;
      EXPECT_NEAR(out[i].p[2], expected.z, 1e-5) << call << " " << i;
    }
    current = out;
  }
  // Another vertex count than the rest positions': refused, nothing read or written.
  MeshHandle other = meshOf({{{1, 1, 1}, {}, {}}, {{2, 2, 2}, {}, {}}});
  // This mesh has two vertices against the four rest positions kept from the first mesh, and
  // vertex 1 keeps its x of 2.
  meshRadialDeform(other, t, s, k, a, b);
  EXPECT_EQ(verticesOf(other)[1].p[0], 2.0f);
}

TEST_F(MeshDeform, VerticesWithinATenthOfTheScaleStayPut) {
  // With s = 1, the first vertex is at distance 0.1, on the edge of the stay-put range, and the
  // second is at about 0.094.
  const std::vector<Vertex> near = {{{0.1f, 0, 0}, {}, {}}, {{0, -0.05f, 0.08f}, {}, {}}};
  MeshHandle mesh = meshOf(near);
  meshRadialDeform(mesh, 3, 1, 5, 5, 5);
  const std::vector<Vertex> out = verticesOf(mesh);
  for (size_t i = 0; i < near.size(); ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(out[i].p[c], near[i].p[c]);
}

}  // namespace
