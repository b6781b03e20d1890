// The classic teapot from its published Bézier patches: rim, body, lid and bottom are
// profiles turned in four quarter-circle patches (the 0.56 control factor); handle and spout are
// cross-sections swept along a path, mirrored across y = 0.  Each patch is evaluated on a 9 x 9
// grid, seams and poles are welded, and normals are computed from the welded faces so they are
// smooth everywhere.  The patch data is z-up; the mesh is y-up, halved in size, with the body's
// axis on the y axis and its height centred on the origin (see d3dx_shapes.h).
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/math/d3dx_math.h"
#include "platform/mesh/d3dx_mesh_geometry.h"
#include "platform/mesh/d3dx_shapes.h"

namespace {

constexpr int kSteps = 8;  // segments per patch side
constexpr float kScale = 0.5f;
constexpr float kHalfHeight = 3.15f / 2;  // the lid's knob is the top, the bottom is at 0
constexpr float kCircle = 0.56f;          // quarter-circle control point factor of the data
constexpr float kWeldGrid = 1e5f;

using Patch = std::array<std::array<D3DXVECTOR3, 4>, 4>;  // [row][column], z-up data space

struct ProfilePoint {
  float r, z;
};
// Profiles walk the outer surface from its top (or inner lip) down.
constexpr ProfilePoint kRim[4] = {{1.4f, 2.4f}, {1.3375f, 2.53125f}, {1.4375f, 2.53125f}, {1.5f, 2.4f}};
constexpr ProfilePoint kUpperBody[4] = {{1.5f, 2.4f}, {1.75f, 1.875f}, {2.0f, 1.35f}, {2.0f, 0.9f}};
constexpr ProfilePoint kLowerBody[4] = {{2.0f, 0.9f}, {2.0f, 0.45f}, {1.5f, 0.225f}, {1.5f, 0.15f}};
constexpr ProfilePoint kLidKnob[4] = {{0.0f, 3.15f}, {0.8f, 3.15f}, {0.0f, 2.85f}, {0.2f, 2.7f}};
constexpr ProfilePoint kLid[4] = {{0.2f, 2.7f}, {0.4f, 2.55f}, {1.3f, 2.55f}, {1.3f, 2.4f}};
constexpr ProfilePoint kBottom[4] = {{1.5f, 0.15f}, {1.5f, 0.075f}, {1.425f, 0.0f}, {0.0f, 0.0f}};

// A station of a swept part: the cross-section's inner edge (x, z), outer edge (x, z) and
// half width in y.
struct Station {
  float innerX, innerZ, outerX, outerZ, halfWidth;
};
constexpr Station kHandle[2][4] = {
    {{-1.6f, 2.025f, -1.5f, 2.25f, 0.3f}, {-2.3f, 2.025f, -2.5f, 2.25f, 0.3f},
     {-2.7f, 2.025f, -3.0f, 2.25f, 0.3f}, {-2.7f, 1.8f, -3.0f, 1.8f, 0.3f}},
    {{-2.7f, 1.8f, -3.0f, 1.8f, 0.3f}, {-2.7f, 1.575f, -3.0f, 1.35f, 0.3f},
     {-2.5f, 1.125f, -2.65f, 0.9375f, 0.3f}, {-2.0f, 0.9f, -1.9f, 0.6f, 0.3f}}};
constexpr Station kSpout[2][4] = {
    {{1.7f, 1.425f, 1.7f, 0.6f, 0.66f}, {2.6f, 1.425f, 3.1f, 0.825f, 0.66f},
     {2.3f, 2.1f, 2.4f, 2.025f, 0.25f}, {2.7f, 2.4f, 3.3f, 2.4f, 0.25f}},
    {{2.7f, 2.4f, 3.3f, 2.4f, 0.25f}, {2.8f, 2.475f, 3.525f, 2.49375f, 0.25f},
     {2.9f, 2.475f, 3.45f, 2.5125f, 0.15f}, {2.8f, 2.4f, 3.2f, 2.4f, 0.15f}}};

// The four quarters of a turned profile; each quarter is the first one turned by a multiple of
// 90 degrees (exact swaps and negations, so seams weld exactly).
void addTurned(const ProfilePoint (&profile)[4], std::vector<Patch>& patches) {
  for (int quarter = 0; quarter < 4; ++quarter) {
    Patch patch;
    for (int row = 0; row < 4; ++row) {
      const float r = profile[row].r, z = profile[row].z;
      const D3DXVECTOR3 arc[4] = {{r, 0, z}, {r, -kCircle * r, z}, {kCircle * r, -r, z}, {0, -r, z}};
      for (int column = 0; column < 4; ++column) {
        D3DXVECTOR3 p = arc[column];
        for (int turn = 0; turn < quarter; ++turn) p = {-p.y, p.x, p.z};
        patch[size_t(row)][size_t(column)] = p;
      }
    }
    patches.push_back(patch);
  }
}

// Both halves of a swept part; the mirrored half runs its columns backwards so that both
// halves face outwards.
void addSwept(const Station (&stations)[2][4], std::vector<Patch>& patches) {
  for (const auto& part : stations) {
    for (float side : {1.0f, -1.0f}) {
      Patch patch;
      for (int row = 0; row < 4; ++row) {
        const Station& s = part[row];
        const D3DXVECTOR3 section[4] = {{s.innerX, 0, s.innerZ},
                                        {s.innerX, -s.halfWidth, s.innerZ},
                                        {s.outerX, -s.halfWidth, s.outerZ},
                                        {s.outerX, 0, s.outerZ}};
        for (int column = 0; column < 4; ++column) {
          D3DXVECTOR3 p = section[side > 0 ? column : 3 - column];
          p.y *= side;
          patch[size_t(row)][size_t(column)] = p;
        }
      }
      patches.push_back(patch);
    }
  }
}

std::array<float, 4> bernstein(float t) {
  const float s = 1 - t;
  return {s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t};
}

D3DXVECTOR3 evaluate(const Patch& patch, float u, float v) {
  const std::array<float, 4> bu = bernstein(u), bv = bernstein(v);
  D3DXVECTOR3 p(0, 0, 0);
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = 0; j < 4; ++j) p += patch[i][j] * (bu[i] * bv[j]);
  return p;
}

// From the data's z-up space to the mesh's y-up, left-handed space.
D3DXVECTOR3 toMeshSpace(const D3DXVECTOR3& p) {
  return {p.x * kScale, (p.z - kHalfHeight) * kScale, p.y * kScale};
}

}  // namespace

HRESULT D3DXCreateTeapot(IDirect3DDevice9* device, ID3DXMesh** mesh, ID3DXBuffer** adjacency) {
  if (!device || !mesh) return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  if (adjacency) *adjacency = nullptr;
  std::vector<Patch> patches;
  for (const auto* profile : {&kRim, &kUpperBody, &kLowerBody, &kLidKnob, &kLid, &kBottom})
    addTurned(*profile, patches);
  addSwept(kHandle, patches);
  addSwept(kSpout, patches);

  std::vector<D3DXVECTOR3> positions;
  // Welded on a grid far finer than the tessellation: a pole's points are sums that differ in
  // their last bits.
  std::map<std::tuple<long, long, long>, DWORD> welded;
  auto key = [](const D3DXVECTOR3& p) {
    return std::tuple<long, long, long>(std::lround(p.x * kWeldGrid), std::lround(p.y * kWeldGrid),
                                        std::lround(p.z * kWeldGrid));
  };
  std::vector<DWORD> triangles;
  for (const Patch& patch : patches) {
    DWORD grid[kSteps + 1][kSteps + 1];
    for (int i = 0; i <= kSteps; ++i)
      for (int j = 0; j <= kSteps; ++j) {
        const D3DXVECTOR3 p = toMeshSpace(evaluate(patch, float(i) / kSteps, float(j) / kSteps));
        auto [at, added] = welded.try_emplace(key(p), DWORD(positions.size()));
        if (added) positions.push_back(p);
        grid[i][j] = at->second;
      }
    for (int i = 0; i < kSteps; ++i)
      for (int j = 0; j < kSteps; ++j) {
        const DWORD a = grid[i][j], b = grid[i][j + 1], c = grid[i + 1][j + 1], d = grid[i + 1][j];
        // Quads at a pole lose one triangle to the weld.
        if (a != b && b != c && c != a) triangles.insert(triangles.end(), {a, c, b});
        if (a != c && c != d && d != a) triangles.insert(triangles.end(), {a, d, c});
      }
  }

  const DWORD faces = DWORD(triangles.size() / 3);
  HRESULT result = D3DXCreateMeshFVF(faces, DWORD(positions.size()), D3DXMESH_MANAGED,
                                     D3DFVF_XYZ | D3DFVF_NORMAL, device, mesh);
  if (result != D3D_OK) return result;
  float* vertices = nullptr;
  (*mesh)->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
  for (const D3DXVECTOR3& p : positions) {
    *vertices++ = p.x, *vertices++ = p.y, *vertices++ = p.z;
    *vertices++ = 0, *vertices++ = 0, *vertices++ = 0;
  }
  (*mesh)->UnlockVertexBuffer();
  WORD* indices = nullptr;
  (*mesh)->LockIndexBuffer(0, reinterpret_cast<void**>(&indices));
  for (DWORD index : triangles) *indices++ = WORD(index);
  (*mesh)->UnlockIndexBuffer();
  return D3DXComputeNormals(*mesh, nullptr);
}
