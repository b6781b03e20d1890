// Speed of PRT: the transfer simulation of a 10,000-vertex mesh with 1,024 rays at order 6
// (direct lighting alone, and with one bounce), against Embree's own occlusion throughput on
// the same rays in the same run; the compression of its result against one eigen-decomposition
// of all its vectors; and the per-frame lighting update with four lights against the four SH
// cone-light evaluations alone.
#include <benchmark/benchmark.h>

#include <embree3/rtcore.h>

#include <chrono>
#include <cmath>

#include <Eigen/Dense>

#include "platform/math/d3dx_sh.h"
#include "platform/prt/d3dx_prt.h"
#include "platform/prt/parallel_for.h"
#include "platform/prt/ray_samples.h"
#include "platform/prt/ray_scene.h"
#include "render/prt/prt_lighting.h"
#include "render/state/light_schemes.h"

namespace {

constexpr int kSide = 100;  // 100 x 100 = 10,000 vertices
// Order 6 gives 6² = 36 SH coefficients per colour channel.
constexpr UINT kRays = 1024;
constexpr UINT kOrder = 6;

// Rolling hills: enough relief that many rays are shadowed and many bounce.
PRTGeometry hills() {
  PRTGeometry g;
  for (int j = 0; j < kSide; ++j) {
    for (int i = 0; i < kSide; ++i) {
      // x and z run from -2 at index 0 to 2 at index 99.
      const float x = 4.0f * i / (kSide - 1) - 2.0f, z = 4.0f * j / (kSide - 1) - 2.0f;
      g.positions.emplace_back(x, 0.4f * sinf(3 * x) * cosf(3 * z), z);
      // The normal is (-∂h/∂x, 1, -∂h/∂z) for the height h = 0.4 sin 3x cos 3z, normalized.
      D3DXVECTOR3 n(-1.2f * cosf(3 * x) * cosf(3 * z), 1.0f, 1.2f * sinf(3 * x) * sinf(3 * z));
      D3DXVec3Normalize(&n, &n);
      g.normals.push_back(n);
    }
  }
  for (int j = 0; j + 1 < kSide; ++j) {
    for (int i = 0; i + 1 < kSide; ++i) {
      const DWORD a = j * kSide + i, b = a + 1, c = a + kSide, d = c + 1;
      // Two triangles per cell, (a, c, b) and (b, c, d), with the same winding.
      g.indices.insert(g.indices.end(), {a, c, b, b, c, d});
    }
  }
  return g;
}

// A white diffuse material with no mirror and no subsurface scattering, and a relative index of
// refraction of 1.3.
const D3DXSHMATERIAL kWhite = {{1, 1, 1, 0}, FALSE, FALSE, 1.3f, {}, {}};

ID3DXPRTBuffer* simulate(const PRTGeometry& mesh, int bounces) {
  ID3DXPRTEngine* engine = nullptr;
  createPRTEngine(mesh, nullptr, &engine);
  // kRays cosine-weighted hemisphere rays, not adaptive; embreeOcclusionSeconds asks raySamples
  // for the same pattern.
  engine->SetSamplingInfo(kRays, FALSE, TRUE, FALSE, 0.0f);
  const D3DXSHMATERIAL* materials[] = {&kWhite};
  // One material over three channels, with albedo taken from it, and a length scale of 25.
  engine->SetMeshMaterials(materials, 1, 3, TRUE, 25.0f);
  ID3DXPRTBuffer* total = nullptr;
  // One sample per vertex, 36 coefficients and 3 channels; the caller owns and must release the
  // result.
  D3DXCreatePRTBuffer(engine->GetNumVerts(), kOrder * kOrder, 3, &total);
  engine->ComputeDirectLightingSH(kOrder, total);
  if (bounces > 0) {
    ID3DXPRTBuffer *in = nullptr, *out = nullptr;
    D3DXCreatePRTBuffer(engine->GetNumVerts(), kOrder * kOrder, 3, &in);
    D3DXCreatePRTBuffer(engine->GetNumVerts(), kOrder * kOrder, 3, &out);
    in->AddBuffer(total);
    for (int b = 0; b < bounces; ++b) {
      // Each bounce reads the previous one from in, writes the next into out and adds it into
      // total; the swap makes the newest bounce the next input.
      engine->ComputeBounce(in, out, total);
      std::swap(in, out);
    }
    in->Release();
    out->Release();
  }
  engine->Release();
  return total;
}

// Seconds Embree takes to answer the direct pass's occlusion queries alone, on the same
// threads: the same origins, frames and directions.
double embreeOcclusionSeconds(const PRTGeometry& mesh) {
  prt::RayScene scene;
  scene.build(mesh, nullptr);
  const std::vector<prt::RaySample> samples = prt::raySamples(kRays, false, true);
  // 1e-4 of the hills' bounding-box diagonal (4 × 4 × 0.8): √32.64 ≈ 5.71, so the offset is about
  // 5.7e-4.
  const float offset = 1e-4f * sqrtf(4 * 4 + 4 * 4 + 0.8f * 0.8f);
  const auto start = std::chrono::steady_clock::now();
  // parallelFor hands each worker a range of vertices; the scratch vectors are allocated once per
  // range, not per vertex.
  prt::parallelFor(static_cast<UINT>(mesh.positions.size()), [&](UINT begin, UINT end) {
    std::vector<D3DXVECTOR3> directions(samples.size());
    std::vector<unsigned char> blocked(samples.size());
    for (UINT v = begin; v < end; ++v) {
      // The shared samples are turned into each vertex's frame around its normal before the query.
      const D3DXMATRIX frame = prt::vertexFrame(mesh.normals[v], v);
      const D3DXVECTOR3 origin = mesh.positions[v] + mesh.normals[v] * offset;
      for (size_t k = 0; k < samples.size(); ++k)
        D3DXVec3TransformNormal(&directions[k], &samples[k].direction, &frame);
      scene.occludedMany(origin, directions.data(), kRays, offset, blocked.data());
      benchmark::DoNotOptimize(blocked.data());
    }
  });
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PrtSimulate(benchmark::State& state) {
  const PRTGeometry mesh = hills();
  // The argument counts passes: 1 means direct light only and 2 means one bounce.
  const int bounces = static_cast<int>(state.range(0)) - 1;
  // For one bounce, 10,000 × 1,024 × 2 = 20,480,000 rays.
  const double rays = static_cast<double>(mesh.positions.size()) * kRays * (bounces + 1);
  // Each bounce pass is counted as costing one more set of the direct pass's occlusion queries.
  const double baseline = embreeOcclusionSeconds(mesh) * (bounces + 1);
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    simulate(mesh, bounces)->Release();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double perRun = seconds / static_cast<double>(state.iterations());
  state.counters["rays_per_s"] = rays / perRun;
  state.counters["embree_rays_per_s"] = rays / baseline;
  // Above 1 means a simulation run took less time than the Embree queries for the same rays.
  state.counters["ratio_vs_embree"] = baseline / perRun;
}
// A single iteration per argument, with CPU time counted across all threads of the process.
BENCHMARK(BM_PrtSimulate)->ArgName("bounces")->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1)
    ->MeasureProcessCPUTime()->UseRealTime();

void BM_PrtCompress(benchmark::State& state) {
  ID3DXPRTBuffer* buffer = simulate(hills(), 0);
  // Each sample is a vector of 36 × 3 = 108 floats.
  const UINT samples = buffer->GetNumSamples(), dimension = kOrder * kOrder * 3;
  float* data = nullptr;
  buffer->LockBuffer(0, samples, &data);
  // The direct algorithm: one covariance and eigen-decomposition of all the vectors.
  const auto start = std::chrono::steady_clock::now();
  Eigen::Map<const Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>> x(
      data, samples, dimension);
  // Columns are centred on their means in double precision before forming the 108 × 108
  // covariance.
  const Eigen::MatrixXd centred = x.cast<double>().rowwise() - x.cast<double>().colwise().mean();
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(centred.transpose() * centred);
  benchmark::DoNotOptimize(solver.eigenvalues());
  const double baseline = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double seconds = 0.0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    ID3DXPRTCompBuffer* compressed = nullptr;
    // One cluster with 24 PCA vectors, at the slow, high-quality setting.
    D3DXCreatePRTCompBuffer(D3DXSHCQUAL_SLOWHIGHQUALITY, 1, 24, nullptr, nullptr, buffer, &compressed);
    compressed->Release();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  // Mean compression time as a multiple of the single eigen-solve.
  state.counters["ratio_vs_one_eigensolve"] = seconds / static_cast<double>(state.iterations()) / baseline;
  buffer->Release();
}
BENCHMARK(BM_PrtCompress)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrtLightingUpdate(benchmark::State& state) {
  PRTData entry;
  // 36 = 6², one order-6 SH vector per channel.
  entry.numCoeffs = 36;
  ID3DXPRTBuffer* buffer = simulate(hills(), 0);
  D3DXCreatePRTCompBuffer(D3DXSHCQUAL_FASTLOWQUALITY, 1, 24, nullptr, nullptr, buffer, &entry.compressedBuffer);
  buffer->Release();
  // 25 basis vectors (the mean plus 24 PCA vectors) of 36 coefficients × 3 channels: 2,700 floats
  // for cluster 0.
  entry.clusterBases.resize(25 * 36 * 3);
  entry.compressedBuffer->ExtractBasis(0, entry.clusterBases.data());
  entry.prtConstants.resize(entry.clusterConstantCount());
  std::vector<LightSchemeEntry>& lights = lightSchemes["prt"];
  lights.resize(4);
  // Four lights one radian apart around the vertical axis: light 0 points along (1, 1, 0).
  for (int i = 0; i < 4; ++i) lights[i].vector = {cosf(float(i)), 1.0f, sinf(float(i))};
  D3DXMATRIX world;
  D3DXMatrixRotationYawPitchRoll(&world, 0.3f, 0.2f, 0.1f);

  // The SH projections alone: four cone lights at order 6.
  constexpr int kRounds = 2000;
  float r[36], g[36], b[36];
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < kRounds; ++round) {
    for (const LightSchemeEntry& light : lights) {
      const D3DXVECTOR3 direction(light.vector);
      // Each light's value is passed as the cone radius, with white colour, filling 36
      // coefficients per channel.
      D3DXSHEvalConeLight(6, &direction, light.value, 1, 1, 1, r, g, b);
      benchmark::DoNotOptimize(r);
    }
  }
  // The time for one round of the four evaluations, used as the per-update baseline.
  const double baseline = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    updatePrtLighting(entry, world, nullptr);
    benchmark::DoNotOptimize(entry.prtConstants.data());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  const double perUpdate = seconds / static_cast<double>(state.iterations());
  state.counters["update_us"] = perUpdate * 1e6;
  state.counters["sh_lights_us"] = baseline * 1e6;
  // Above 1 means one full update costs more than the four cone-light projections.
  state.counters["ratio_vs_sh_lights"] = perUpdate / baseline;
}
BENCHMARK(BM_PrtLightingUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
