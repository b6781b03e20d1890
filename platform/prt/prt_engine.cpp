// The transfer simulator.  Direct lighting: each vertex shoots the sampling set's rays in its
// own frame (turned about the normal by an angle fixed per vertex, so that neighbours do not
// share one pattern); every unoccluded ray adds the basis at its local direction; the local SH
// vector is then rotated into the world.  A bounce traces the same rays, and every ray that
// meets the front of the mesh brings the previous pass's transfer at the hit point
// (interpolated over the hit face) times the albedo.  The direct pass remembers which rays
// were blocked, one bit each, so that a bounce traces only those: a ray that met nothing
// then meets nothing now.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <Eigen/Core>

#include "platform/gfx/resources.h"
#include "platform/math/d3dx_sh.h"
#include "platform/prt/d3dx_prt.h"
#include "platform/prt/parallel_for.h"
#include "platform/prt/prt_buffer.h"
#include "platform/prt/ray_samples.h"
#include "platform/prt/ray_scene.h"

namespace prt {

namespace {

// Weights summed per mesh vertex, with the vertices in the order they were first given one.
struct WeightGather {
  std::vector<float> weight;         // one per mesh vertex, all 0 between uses
  std::vector<unsigned char> met;    // one per mesh vertex, all 0 between uses
  std::vector<DWORD> touched;

  void resize(size_t vertices) {
    weight.resize(vertices, 0.0f);
    met.resize(vertices, 0);
  }
  void add(DWORD vertex, float w) {
    if (!met[vertex]) {
      met[vertex] = 1;
      touched.push_back(vertex);
    }
    weight[vertex] += w;
  }
  void clear() {
    for (const DWORD vertex : touched) {
      weight[vertex] = 0.0f;
      met[vertex] = 0;
    }
    touched.clear();
  }
};

constexpr UINT kMaxCoefficients = D3DXSH_MAXORDER * D3DXSH_MAXORDER;

// Indices inside the vertices, matching array sizes, and coordinates the ray tracer can take:
// finite, and far from overflowing when squared or summed.
constexpr float kLargestCoordinate = 1e18f;

bool validGeometry(const PRTGeometry& geometry) {
  for (const D3DXVECTOR3& p : geometry.positions)
    for (float c : {p.x, p.y, p.z})
      if (!(fabsf(c) <= kLargestCoordinate)) return false;
  if (geometry.indices.size() % 3 != 0) return false;
  if (!geometry.attributes.empty() && geometry.attributes.size() != geometry.indices.size() / 3)
    return false;
  if (!geometry.normals.empty() && geometry.normals.size() != geometry.positions.size())
    return false;
  for (DWORD index : geometry.indices)
    if (index >= geometry.positions.size()) return false;
  return true;
}

// Unit normals: the geometry's own, or the area-weighted sum of the faces around each vertex.
// A vertex without a usable normal keeps (0, 0, 0) and receives no transfer.
std::vector<D3DXVECTOR3> unitNormals(const PRTGeometry& geometry) {
  std::vector<D3DXVECTOR3> normals = geometry.normals;
  if (normals.empty()) {
    normals.assign(geometry.positions.size(), D3DXVECTOR3(0, 0, 0));
    for (size_t f = 0; f + 2 < geometry.indices.size(); f += 3) {
      const D3DXVECTOR3& a = geometry.positions[geometry.indices[f]];
      const D3DXVECTOR3& b = geometry.positions[geometry.indices[f + 1]];
      const D3DXVECTOR3& c = geometry.positions[geometry.indices[f + 2]];
      const D3DXVECTOR3 ab = b - a, ac = c - a;
      D3DXVECTOR3 faceNormal;
      D3DXVec3Cross(&faceNormal, &ab, &ac);
      for (int k = 0; k < 3; ++k) normals[geometry.indices[f + k]] += faceNormal;
    }
  }
  for (D3DXVECTOR3& n : normals) {
    const float length = D3DXVec3Length(&n);
    n = length > 0.0f && std::isfinite(length) ? n / length : D3DXVECTOR3(0, 0, 0);
  }
  return normals;
}

float sceneSize(const PRTGeometry& mesh, const PRTGeometry* blocker) {
  D3DXVECTOR3 low(0, 0, 0), high(0, 0, 0);
  bool first = true;
  for (const PRTGeometry* g : {&mesh, blocker}) {
    if (g == nullptr) continue;
    for (const D3DXVECTOR3& p : g->positions) {
      if (first) {
        low = high = p;
        first = false;
      }
      D3DXVec3Minimize(&low, &low, &p);
      D3DXVec3Maximize(&high, &high, &p);
    }
  }
  const D3DXVECTOR3 diagonal = high - low;
  return D3DXVec3Length(&diagonal);
}

class PRTEngine final : public gfx::RefCounted<ID3DXPRTEngine> {
 public:
  bool build(const PRTGeometry& mesh, const PRTGeometry* blocker) {
    mesh_ = mesh;
    normals_ = unitNormals(mesh);
    offset_ = 1e-4f * sceneSize(mesh, blocker);
    if (!(offset_ > 0.0f)) offset_ = 1e-6f;
    albedo_.assign(mesh.positions.size() * 3, 1.0f);
    samples_ = raySamples(numRays_, false, true);
    return scene_.build(mesh, blocker);
  }

  HRESULT SetSamplingInfo(UINT numRays, BOOL useSphere, BOOL useCosine, BOOL adaptive,
                          float adaptiveThresh) override {
    if (numRays == 0 || adaptive) return D3DERR_INVALIDCALL;
    numRays_ = numRays;
    samples_ = raySamples(numRays, useSphere != 0, useCosine != 0);
    blockedRays_.clear();  // it was for the old rays
    return D3D_OK;
  }

  HRESULT SetMeshMaterials(const D3DXSHMATERIAL** materials, UINT numMeshes, UINT numChannels,
                           BOOL setAlbedo, float lengthScale) override {
    if (materials == nullptr || numMeshes == 0 || numChannels == 0 || numChannels > 3)
      return D3DERR_INVALIDCALL;
    for (UINT m = 0; m < numMeshes; ++m)
      if (materials[m] == nullptr) return D3DERR_INVALIDCALL;
    for (DWORD attribute : mesh_.attributes)
      if (attribute >= numMeshes) return D3DERR_INVALIDCALL;
    numChannels_ = numChannels;
    albedo_.assign(mesh_.positions.size() * 3, 1.0f);
    if (!setAlbedo) return D3D_OK;
    // A vertex takes the material of the first face that uses it.
    std::vector<bool> done(mesh_.positions.size(), false);
    for (size_t f = 0; f * 3 < mesh_.indices.size(); ++f) {
      const D3DCOLORVALUE& diffuse =
          materials[mesh_.attributes.empty() ? 0 : mesh_.attributes[f]]->Diffuse;
      for (int k = 0; k < 3; ++k) {
        const DWORD v = mesh_.indices[f * 3 + k];
        if (done[v]) continue;
        done[v] = true;
        albedo_[v * 3] = diffuse.r;
        albedo_[v * 3 + 1] = diffuse.g;
        albedo_[v * 3 + 2] = diffuse.b;
      }
    }
    for (size_t v = 0; v < done.size(); ++v) {
      if (!done[v]) albedo_[v * 3] = albedo_[v * 3 + 1] = albedo_[v * 3 + 2] = materials[0]->Diffuse.r;
    }
    return D3D_OK;
  }

  HRESULT RobustMeshRefine(float minEdgeLength, UINT maxSubdiv) override {
    return minEdgeLength >= 0.0f ? D3D_OK : D3DERR_INVALIDCALL;
  }

  UINT GetNumVerts() override { return static_cast<UINT>(mesh_.positions.size()); }
  UINT GetNumFaces() override { return static_cast<UINT>(mesh_.indices.size() / 3); }

  HRESULT ComputeDirectLightingSH(UINT order, ID3DXPRTBuffer* dataOut) override {
    PRTBuffer* out = checkedBuffer(dataOut);
    if (order < D3DXSH_MINORDER || order > D3DXSH_MAXORDER || out == nullptr ||
        out->GetNumCoeffs() != order * order) {
      return D3DERR_INVALIDCALL;
    }
    // The basis at every local direction, weighted, computed once for all vertices.
    // Rows of the largest order's width, the unused tail 0: the per-ray sum then runs over a
    // fixed count the compiler turns into vector adds.
    const UINT coefficients = order * order;
    std::vector<float> localBasis(samples_.size() * kMaxCoefficients, 0.0f);
    for (size_t k = 0; k < samples_.size(); ++k) {
      float* basis = localBasis.data() + k * kMaxCoefficients;
      D3DXSHEvalDirection(basis, order, &samples_[k].direction);
      for (UINT i = 0; i < coefficients; ++i) basis[i] *= samples_[k].weight;
    }
    blockedRays_.assign(size_t(GetNumVerts()) * maskWords(), 0);
    parallelFor(GetNumVerts(), [&](UINT begin, UINT end) {
      for (UINT v = begin; v < end; ++v) directTransfer(v, order, localBasis, *out);
    });
    return D3D_OK;
  }

  HRESULT ComputeDirectLightingSHAdaptive(UINT order, float adaptiveThresh, float minEdgeLength,
                                          UINT maxSubdiv, ID3DXPRTBuffer* dataOut) override {
    if (!(adaptiveThresh >= 0.0f) || !(minEdgeLength >= 0.0f)) return D3DERR_INVALIDCALL;
    return ComputeDirectLightingSH(order, dataOut);
  }

  HRESULT ComputeBounce(ID3DXPRTBuffer* dataIn, ID3DXPRTBuffer* dataOut,
                        ID3DXPRTBuffer* dataTotal) override {
    PRTBuffer* in = checkedBuffer(dataIn);
    PRTBuffer* out = checkedBuffer(dataOut);
    PRTBuffer* total = dataTotal != nullptr ? checkedBuffer(dataTotal) : nullptr;
    if (in == nullptr || out == nullptr || !in->sameShape(*out) || in == out ||
        (dataTotal != nullptr && (total == nullptr || total == out || !total->sameShape(*out)))) {
      return D3DERR_INVALIDCALL;
    }
    parallelFor(GetNumVerts(), [&](UINT begin, UINT end) {
      for (UINT v = begin; v < end; ++v) bounceTransfer(v, *in, *out);
    });
    if (total != nullptr) total->AddBuffer(out);
    return D3D_OK;
  }

 private:
  // A buffer of this engine's vertex count and channel count, or null.
  PRTBuffer* checkedBuffer(ID3DXPRTBuffer* buffer) {
    auto* prtBuffer = dynamic_cast<PRTBuffer*>(buffer);
    if (prtBuffer == nullptr || prtBuffer->GetNumSamples() != GetNumVerts() ||
        prtBuffer->GetNumChannels() != numChannels_) {
      return nullptr;
    }
    return prtBuffer;
  }

  size_t maskWords() const { return (samples_.size() + 63) / 64; }

  D3DXVECTOR3 rayOrigin(UINT v) const { return mesh_.positions[v] + normals_[v] * offset_; }

  // The sampling set's directions turned into a vertex's frame, in a buffer of the calling
  // thread's that the next call overwrites (no allocation per vertex).
  const std::vector<D3DXVECTOR3>& rayDirections(const D3DXMATRIX& frame) const {
    thread_local std::vector<D3DXVECTOR3> directions;
    directions.resize(samples_.size());
    for (size_t k = 0; k < samples_.size(); ++k) {
      D3DXVec3TransformNormal(&directions[k], &samples_[k].direction, &frame);
    }
    return directions;
  }

  void directTransfer(UINT v, UINT order, const std::vector<float>& localBasis, PRTBuffer& out) {
    const UINT coefficients = order * order;
    float* result = out.sample(v);
    std::memset(result, 0, out.stride() * sizeof(float));
    const D3DXVECTOR3& n = normals_[v];
    if (n == D3DXVECTOR3(0, 0, 0)) return;
    const D3DXMATRIX frame = vertexFrame(n, v);
    const std::vector<D3DXVECTOR3>& directions = rayDirections(frame);
    thread_local std::vector<unsigned char> blocked;
    blocked.resize(samples_.size());
    scene_.occludedMany(rayOrigin(v), directions.data(), static_cast<UINT>(samples_.size()),
                        offset_, blocked.data());
    uint64_t* mask = blockedRays_.data() + size_t(v) * maskWords();
    for (size_t k = 0; k < samples_.size(); ++k) mask[k / 64] |= uint64_t(blocked[k]) << (k % 64);
    float local[kMaxCoefficients] = {};
    for (size_t k = 0; k < samples_.size(); ++k) {
      if (blocked[k]) continue;
      const float* basis = localBasis.data() + k * kMaxCoefficients;
      for (UINT i = 0; i < kMaxCoefficients; ++i) local[i] += basis[i];
    }
    float world[kMaxCoefficients];
    D3DXSHRotate(world, order, &frame, local);
    for (UINT c = 0; c < numChannels_; ++c) {
      D3DXSHScale(result + c * coefficients, order, world, albedo_[v * 3 + c]);
    }
  }

  void bounceTransfer(UINT v, const PRTBuffer& in, PRTBuffer& out) {
    const UINT stride = out.stride();
    const UINT coefficients = out.GetNumCoeffs();
    float* result = out.sample(v);
    std::memset(result, 0, stride * sizeof(float));
    const D3DXVECTOR3& n = normals_[v];
    if (n == D3DXVECTOR3(0, 0, 0)) return;
    const D3DXMATRIX frame = vertexFrame(n, v);
    const std::vector<D3DXVECTOR3>& directions = rayDirections(frame);
    // Only a ray the direct pass found blocked can meet anything: the others are not traced.
    thread_local std::vector<UINT> traced;
    thread_local std::vector<D3DXVECTOR3> tracedDirections;
    traced.clear();
    tracedDirections.clear();
    const uint64_t* mask = blockedRays_.empty() ? nullptr : blockedRays_.data() + size_t(v) * maskWords();
    for (UINT k = 0; k < samples_.size(); ++k) {
      if (mask != nullptr && !(mask[k / 64] >> (k % 64) & 1)) continue;
      traced.push_back(k);
      tracedDirections.push_back(directions[k]);
    }
    thread_local std::vector<RayHit> hits;
    thread_local WeightGather gather;
    hits.resize(traced.size());
    gather.resize(mesh_.positions.size());
    scene_.intersectMany(rayOrigin(v), tracedDirections.data(), static_cast<UINT>(traced.size()),
                         offset_, hits.data());
    for (size_t t = 0; t < traced.size(); ++t) {
      const RayHit& hit = hits[t];
      const D3DXVECTOR3& direction = tracedDirections[t];
      const RaySample& sample = samples_[traced[t]];
      if (!hit.hit || !hit.onMesh) continue;
      const DWORD* corner = mesh_.indices.data() + hit.face * 3;
      const float weights[3] = {1.0f - hit.u - hit.v, hit.u, hit.v};
      D3DXVECTOR3 hitNormal(0, 0, 0);
      for (int k = 0; k < 3; ++k) hitNormal += normals_[corner[k]] * weights[k];
      if (D3DXVec3Dot(&hitNormal, &direction) >= 0.0f) continue;  // the back of a face
      for (int c = 0; c < 3; ++c) gather.add(corner[c], weights[c] * sample.weight);
    }
    // Neighbouring rays meet the same few faces: each vertex's transfer is read once, with
    // the sum of its weights, in the order the vertices were first met.
    Eigen::Map<Eigen::VectorXf> sum(result, stride);
    for (const DWORD corner : gather.touched) {
      sum += gather.weight[corner] * Eigen::Map<const Eigen::VectorXf>(in.sample(corner), stride);
    }
    gather.clear();
    for (UINT c = 0; c < numChannels_; ++c) {
      for (UINT i = 0; i < coefficients; ++i) result[c * coefficients + i] *= albedo_[v * 3 + c];
    }
  }

  PRTGeometry mesh_;
  std::vector<D3DXVECTOR3> normals_;
  std::vector<float> albedo_;  // three channels per vertex
  float offset_ = 0.0f;
  UINT numRays_ = 1024;
  UINT numChannels_ = 1;
  std::vector<RaySample> samples_;
  // One bit per vertex and sample from the last direct pass: the ray was blocked.  Empty when
  // no direct pass ran with the current samples.
  std::vector<uint64_t> blockedRays_;
  RayScene scene_;
};

}  // namespace

}  // namespace prt

HRESULT createPRTEngine(const PRTGeometry& mesh, const PRTGeometry* blocker,
                        ID3DXPRTEngine** engine) {
  if (engine == nullptr || mesh.positions.empty() || !prt::validGeometry(mesh) ||
      (blocker != nullptr && !prt::validGeometry(*blocker))) {
    return D3DERR_INVALIDCALL;
  }
  auto* created = new prt::PRTEngine();
  if (!created->build(mesh, blocker)) {
    created->Release();
    return E_FAIL;
  }
  *engine = created;
  return D3D_OK;
}
