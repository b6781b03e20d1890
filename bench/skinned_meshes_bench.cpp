// Skinned meshes in host CPU time, each with a same-run baseline as the counter "ratio" (goal in
// brackets).  The character: a tube of 50 rings of 100 vertices (5,000) along x, 30 bones in a
// chain, each ring weighted between its two nearest bones, a one-second animation bending every
// bone.
//   animateAndDraw   draw(t) of one frame: animation, 30 frames combined, blended groups on the
//                    recording device (≤ 0.3 ms); baseline: the device calls of that frame
//                    issued directly
//   load             the file's hierarchy against Assimp reading the same bytes (≤ 1.3)
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "render/skinned_meshes/skin_mesh.h"
#include "tests/platform/gfx/recording_device.h"

namespace {

// Host CPU time of this thread: the benchmark machine is shared.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

constexpr int kRings = 50, kAround = 100, kBones = 30;

std::string number(double v) { return std::to_string(v) + ";"; }

std::string characterFile() {
  std::string out = "xof 0303txt 0032\nAnimTicksPerSecond { 4800; }\n";
  const double length = 10, step = length / (kRings - 1), boneLength = length / (kBones - 1);
  // Bones: a chain along x, each a child of the one before.
  std::string frames;
  for (int b = 0; b < kBones; ++b)
    frames += "Frame bone" + std::to_string(b) + " { FrameTransformMatrix { 1;0;0;0;0;1;0;0;0;0;1;0;" +
              number(b == 0 ? 0 : boneLength) + "0;0;1;; }\n";
  for (int b = 0; b < kBones; ++b) frames += "}\n";
  std::string mesh = "Mesh tube {\n" + std::to_string(kRings * kAround) + ";\n";
  for (int r = 0; r < kRings; ++r)
    for (int a = 0; a < kAround; ++a) {
      const double angle = 2 * M_PI * a / kAround;
      mesh += number(r * step) + number(0.5 * std::cos(angle)) + number(0.5 * std::sin(angle)) + ",\n";
    }
  const int faces = (kRings - 1) * kAround * 2;
  std::string faceList = std::to_string(faces) + ";\n";
  for (int r = 0; r + 1 < kRings; ++r)
    for (int a = 0; a < kAround; ++a) {
      const int i = r * kAround + a, j = r * kAround + (a + 1) % kAround;
      faceList += "3;" + std::to_string(i) + "," + std::to_string(i + kAround) + "," +
                  std::to_string(j + kAround) + ";,\n3;" + std::to_string(i) + "," +
                  std::to_string(j + kAround) + "," + std::to_string(j) + ";,\n";
    }
  mesh += faceList + "MeshNormals {\n" + std::to_string(kRings * kAround) + ";\n";
  for (int r = 0; r < kRings; ++r)
    for (int a = 0; a < kAround; ++a) {
      const double angle = 2 * M_PI * a / kAround;
      mesh += "0;" + number(std::cos(angle)) + number(std::sin(angle)) + ",\n";
    }
  mesh += faceList + "}\n";
  for (int b = 0; b < kBones; ++b) {
    std::vector<int> vertices;
    std::vector<double> weights;
    for (int r = 0; r < kRings; ++r) {
      const double along = r * step / boneLength;
      const double w = 1 - std::fabs(along - b);
      if (w <= 0) continue;
      for (int a = 0; a < kAround; ++a) {
        vertices.push_back(r * kAround + a);
        weights.push_back(w);
      }
    }
    mesh += "SkinWeights { \"bone" + std::to_string(b) + "\"; " + std::to_string(vertices.size()) + ";\n";
    for (int v : vertices) mesh += std::to_string(v) + ",";
    mesh += ";\n";
    for (double w : weights) mesh += number(w);
    mesh += ";\n1;0;0;0;0;1;0;0;0;0;1;0;" + number(-b * boneLength) + "0;0;1;; }\n";
  }
  mesh += "}\n";
  out += "Frame body { FrameTransformMatrix { 1;0;0;0;0;1;0;0;0;0;1;0;0;0;0;1;; }\n" + mesh + frames + "}\n";
  out += "AnimationSet wave {\n";
  for (int b = 0; b < kBones; ++b) {
    const double half = 0.05;  // a small turn about z
    out += "Animation { { bone" + std::to_string(b) + " }\n AnimationKey { 0; 2; 0;4;1;0;0;0;;, 4800;4;" +
           number(std::cos(half)) + "0;0;" + number(std::sin(half)) + ";; }\n AnimationKey { 2; 2; 0;3;" +
           number(b == 0 ? 0 : boneLength) + "0;0;;, 4800;3;" + number(b == 0 ? 0 : boneLength) + "0;0;;; } }\n";
  }
  out += "}\n";
  return out;
}

void animateAndDraw(benchmark::State& state) {
  RecordingDevice recording;
  device = recording.get();
  const std::string file = characterFile();
  CSkinMesh9 character(device, file.data(), file.size());
  if (!character.frameRoot()) {
    state.SkipWithError("the character did not load");
    return;
  }
  D3DXMATRIX world;
  D3DXMatrixIdentity(&world);
  // The same frame's device calls, recorded once and replayed as a baseline.
  float t = 0.01f;
  double ours = 0, raw = 0;
  const D3DXMATRIX bone = world;
  for (auto _ : state) {
    const double start = cpuSeconds();
    character.draw(t += 0.016f, world);
    const double middle = cpuSeconds();
    for (DWORD g = 0; g < kBones - 1; ++g) {
      device->SetTransform(D3DTS_WORLDMATRIX(0), &bone);
      device->SetTransform(D3DTS_WORLDMATRIX(1), &bone);
      device->SetRenderState(D3DRS_VERTEXBLEND, 1);
      device->SetMaterial(nullptr);
      device->SetTexture(0, nullptr);
      device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 300, g * 600, 200);
    }
    device->SetRenderState(D3DRS_VERTEXBLEND, 0);
    const double end = cpuSeconds();
    recording.clearCalls();
    ours += middle - start;
    raw += end - middle;
    state.SetIterationTime(middle - start);
  }
  state.counters["raw_us"] = raw * 1e6 / double(state.iterations());
  state.counters["ratio"] = ours / raw;
  device = nullptr;
}

void load(benchmark::State& state) {
  RecordingDevice recording;
  const std::string file = characterFile();
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    const double start = cpuSeconds();
    {
      CSkinMesh9 character(recording.get(), file.data(), file.size());
      benchmark::DoNotOptimize(character.frameRoot());
    }
    const double middle = cpuSeconds();
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(file.data(), file.size(), 0, "x");
    benchmark::DoNotOptimize(scene);
    const double end = cpuSeconds();
    ours += middle - start;
    theirs += end - middle;
    state.SetIterationTime(middle - start);
  }
  state.counters["assimp_ms"] = theirs * 1e3 / double(state.iterations());
  state.counters["ratio"] = ours / theirs;
}

}  // namespace

BENCHMARK(animateAndDraw)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(load)->UseManualTime()->Unit(benchmark::kMillisecond);
