// Mesh loading, drawing and deformation in host CPU time, each reported with a same-run baseline
// as the counter "ratio" (ours / baseline, goal in brackets):
//   loadText / loadBinary   a 225 x 225 grid (50,625 vertices, 100,352 triangles) with normals
//                           and texture coordinates, against Assimp reading the same bytes
//                           with no post-processing (≤ 1.3)
//   draw                    mesh.draw() of a 3-subset mesh on the recording device, against the
//                           device calls it makes issued directly (host CPU ≤ 2 µs per call)
//   radialDeform            10,000 vertices, against a pass that reads and writes each position
//                           once (≤ 1 ms per call)
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "platform/mesh/d3dx_x_file.h"
#include "render/meshes/mesh_methods.h"
#include "render/meshes/mesh_natives.h"
#include "render/textures/texture_natives.h"
#include "store/rw_database_filesystem.h"
#include "tests/platform/gfx/recording_device.h"

namespace {

// Host CPU time of this thread: the machine that runs benchmarks is shared, so wall time
// would count other programs' turns.
struct Clock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<Clock, duration>;
  static time_point now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Joins the two fields into one count: 2 s and 500 ns gives 2,000,000,500 ns.
    return time_point(duration(int64_t(t.tv_sec) * 1000000000 + t.tv_nsec));
  }
};

// 225 vertices per side gives 225² = 50,625 vertices and 224 × 224 × 2 = 100,352 triangles.
constexpr int kGrid = 225;

struct Grid {
  std::vector<float> positions, uvs;
  std::vector<uint32_t> faces;  // three per triangle
};

// A wavy sheet, so that floats print with many digits in the text encoding.
Grid grid() {
  Grid g;
  for (int y = 0; y < kGrid; ++y)
    for (int x = 0; x < kGrid; ++x) {
      // Vertices are 0.01 apart in x and y, and z follows a sine in x with amplitude 0.05.
      g.positions.insert(g.positions.end(), {x * 0.01f, y * 0.01f, std::sin(x * 0.1f) * 0.05f});
      // Texture coordinates run from 0 to 1 across the grid: x = 224 gives 224 / 224 = 1.
      g.uvs.insert(g.uvs.end(), {x / float(kGrid - 1), y / float(kGrid - 1)});
    }
  for (uint32_t y = 0; y + 1 < kGrid; ++y)
    for (uint32_t x = 0; x + 1 < kGrid; ++x) {
      // a is a cell's corner, b is its right neighbour, c is the one below it and d is diagonal;
      // for the first cell that is 0, 1, 225, 226, giving triangles (0, 225, 226) and (0, 226, 1).
      const uint32_t a = y * kGrid + x, b = a + 1, c = a + kGrid, d = c + 1;
      g.faces.insert(g.faces.end(), {a, c, d, a, d, b});
    }
  return g;
}

std::string textFile(const Grid& g) {
  std::string out = "xof 0303txt 0032\nMesh {\n";
  // std::to_string prints six decimals, so 0.01f becomes "0.010000;".
  auto number = [&out](float v) { out += std::to_string(v) + ";"; };
  auto faces = [&] {
    // Writes the triangle count, then "3;a,b,c;," per triangle; it is called twice because
    // MeshNormals repeats the face list.
    out += std::to_string(g.faces.size() / 3) + ";\n";
    for (size_t i = 0; i < g.faces.size(); i += 3)
      out += "3;" + std::to_string(g.faces[i]) + "," + std::to_string(g.faces[i + 1]) + "," +
             std::to_string(g.faces[i + 2]) + ";,\n";
  };
  const size_t vertices = g.positions.size() / 3;
  out += std::to_string(vertices) + ";\n";
  for (float v : g.positions) number(v);
  out += "\n";
  faces();
  out += "MeshNormals {\n" + std::to_string(vertices) + ";\n";
  // Every vertex gets the normal (0, 0, -1), and the normal faces reuse the position indices.
  for (size_t i = 0; i < vertices; ++i) out += "0;0;-1;,";
  out += "\n";
  faces();
  out += "}\nMeshTextureCoords {\n" + std::to_string(vertices) + ";\n";
  for (float v : g.uvs) number(v);
  out += "\n}\n}\n";
  return out;
}

std::string binaryFile(const Grid& g) {
  std::string out = "xof 0303bin 0032";
  // Tokens are 16-bit codes and counts are 32-bit, both written in the host's byte order.
  auto word = [&out](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
  auto dword = [&out](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  auto name = [&](const std::string& n) {
    // A name token: code 1, the length, then the characters with no terminator.
    word(1), dword(uint32_t(n.size())), out += n;
  };
  auto integers = [&](const std::vector<uint32_t>& values) {
    // An integer list is code 6 with its count; the float list below is code 7 with its count,
    // followed by the raw 4-byte floats.
    word(6), dword(uint32_t(values.size()));
    for (uint32_t v : values) dword(v);
  };
  auto floats = [&](const std::vector<float>& values) {
    word(7), dword(uint32_t(values.size()));
    out.append(reinterpret_cast<const char*>(values.data()), values.size() * 4);
  };
  // The face record is the triangle count followed by four entries per triangle: 3, a, b, c.
  std::vector<uint32_t> faces = {uint32_t(g.faces.size() / 3)};
  for (size_t i = 0; i < g.faces.size(); i += 3)
    faces.insert(faces.end(), {3, g.faces[i], g.faces[i + 1], g.faces[i + 2]});
  const uint32_t vertices = uint32_t(g.positions.size() / 3);
  std::vector<float> normals;
  for (uint32_t i = 0; i < vertices; ++i) normals.insert(normals.end(), {0, 0, -1});
  // Code 10 opens a block and code 11 closes one, at the places where textFile writes braces; both
  // child blocks close themselves, and the last word(11) closes Mesh.
  name("Mesh"), word(10), integers({vertices}), floats(g.positions), integers(faces);
  name("MeshNormals"), word(10), integers({vertices}), floats(normals), integers(faces), word(11);
  name("MeshTextureCoords"), word(10), integers({vertices}), floats(g.uvs), word(11);
  word(11);
  return out;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Each iteration times our loader and then Assimp on the same bytes. Only our interval becomes the
// iteration time; Assimp's intervals are summed for the counters.
void loadAgainstAssimp(benchmark::State& state, const std::string& bytes) {
  RecordingDevice recording;
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    ID3DXMesh* mesh = nullptr;
    DWORD materials = 0;
    D3DXLoadMeshFromXInMemory(bytes.data(), DWORD(bytes.size()), D3DXMESH_SYSTEMMEM,
                              recording.get(), nullptr, nullptr, nullptr, &materials, &mesh);
    const Clock::time_point middle = Clock::now();
    // Constructing the importer falls inside Assimp's measured interval.
    Assimp::Importer importer;
    // Flags 0 ask for no post-processing, and "x" is the format hint for an in-memory read.
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, "x");
    const Clock::time_point end = Clock::now();
    // A correct load has 224 × 224 × 2 = 100,352 faces. On any failure the run is marked as an
    // error and the loop stops; the scene belongs to the importer and is freed with it.
    if (!mesh || !scene || mesh->GetNumFaces() != uint32_t((kGrid - 1) * (kGrid - 1) * 2)) {
      state.SkipWithError("a loader failed");
      if (mesh) mesh->Release();
      break;
    }
    mesh->Release();
    ours += seconds(middle - start);
    theirs += seconds(end - middle);
    state.SetIterationTime(seconds(middle - start));
  }
  // assimp_ms is Assimp's mean per iteration, and ratio compares the two totals.
  state.counters["assimp_ms"] = theirs * 1e3 / double(state.iterations());
  state.counters["ratio"] = ours / theirs;
  state.counters["bytes"] = double(bytes.size());
}

// The grid and its file are built before the loop, outside every timed interval.
void loadText(benchmark::State& state) { loadAgainstAssimp(state, textFile(grid())); }
void loadBinary(benchmark::State& state) { loadAgainstAssimp(state, binaryFile(grid())); }

// A mesh of `faces` triangles over `vertices` vertices in the editing layout, owned by a handle.
MeshHandle editableMesh(DWORD faces, DWORD vertices) {
  ID3DXMesh* mesh = nullptr;
  // Uses the process-wide device, so callers must set it first, as radialDeform does.
  D3DXCreateMeshFVF(faces, vertices, D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1,
                    device, &mesh);
  float* v = nullptr;
  // Each vertex is 8 floats (position, normal, uv), which matches XYZ | NORMAL | TEX1.
  mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
  for (DWORD i = 0; i < vertices; ++i) {
    const float angle = float(i) * 0.01f;
    // Vertices lie on a circle of radius 2, 0.01 rad apart, and their height cycles every 100
    // vertices from -1 to 0.98.
    const float p[8] = {std::cos(angle) * 2, float(i % 100) * 0.02f - 1, std::sin(angle) * 2,
                        0, 1, 0, 0, 0};
    std::memcpy(v + i * 8, p, sizeof p);
  }
  mesh->UnlockVertexBuffer();
  WORD* indices = nullptr;
  mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&indices));
  // Indices wrap around the vertex count and are 16-bit; with 1,000 faces and 10,000 vertices they
  // only reach vertices 0 to 2,999.
  for (DWORD i = 0; i < faces * 3; ++i) indices[i] = WORD(i % vertices);
  mesh->UnlockIndexBuffer();
  // The handle takes ownership of the mesh.
  return ownedHandle<MeshHandle>(mesh);
}

// A 300-triangle strip of three materials, written where the folder store finds it.
constexpr const char* kThreeSubsetFile = "meshes_bench_three_subsets.x";

void writeThreeSubsetFile() {
  // 302 vertices in two rows: vertex i is at (i / 2, i % 2, 0), so vertex 5 is at (2, 1, 0).
  std::string text = "xof 0303txt 0032\nMesh {\n302;\n";
  for (int i = 0; i < 302; ++i)
    text += std::to_string(i / 2) + ";" + std::to_string(i % 2) + ";0;,\n";
  text += "300;\n";
  // Even f gives (f, f+1, f+2) and odd f gives (f, f+2, f+1): f = 0 is 0, 1, 2 and f = 1 is 1, 3,
  // 2, and both wind the same way.
  for (int f = 0; f < 300; ++f)
    text += "3;" + std::to_string(f) + "," + std::to_string(f + 1 + f % 2) + "," +
            std::to_string(f + 2 - f % 2) + ";,\n";
  text += "MeshMaterialList { 3; 300;\n";
  // Face f gets material f / 100, so faces 0–99, 100–199 and 200–299 form the three subsets; the
  // last entry closes the list with ";;".
  for (int f = 0; f < 300; ++f) text += std::to_string(f / 100) + (f < 299 ? ",\n" : ";;\n");
  text += "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }\n";
  text += "Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; }\n";
  text += "Material { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; } }\n}\n";
  std::ofstream(kThreeSubsetFile) << text;
}

void draw(benchmark::State& state) {
  RecordingDevice recording;
  // createMeshFromFile and meshDraw go through the process-wide device and activeStore, so both
  // are set here and cleared at the end.
  device = recording.get();
  RwDatabaseFilesystem store;
  activeStore = &store;
  writeThreeSubsetFile();
  MeshHandle mesh = createMeshFromFile(kThreeSubsetFile);
  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
  mesh->GetVertexBuffer(&vertices);
  mesh->GetIndexBuffer(&indices);
  // Room for the three ranges that the three materials produce.
  D3DXATTRIBUTERANGE ranges[3];
  DWORD rangeCount = 3;
  mesh->GetAttributeTable(ranges, &rangeCount);
  double ours = 0, raw = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    meshDraw(mesh);
    const Clock::time_point middle = Clock::now();
    // The baseline issues the device calls directly: one render state, then a stream with a
    // 12-byte (XYZ) stride and an indexed draw per range.
    device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    for (const D3DXATTRIBUTERANGE& r : ranges) {
      device->SetFVF(D3DFVF_XYZ);
      device->SetStreamSource(0, vertices, 0, 12);
      device->SetIndices(indices);
      // The start index is three per face, so a range beginning at face 100 starts at index 300.
      device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, r.VertexStart, r.VertexCount,
                                   r.FaceStart * 3, r.FaceCount);
    }
    const Clock::time_point end = Clock::now();
    // The recorded calls are cleared after the end timestamp, so the log does not grow across
    // iterations and the clearing is not timed.
    recording.clearCalls();
    ours += seconds(middle - start);
    raw += seconds(end - middle);
    state.SetIterationTime(seconds(middle - start));
  }
  state.counters["raw_us"] = raw * 1e6 / double(state.iterations());
  state.counters["ratio"] = ours / raw;
  vertices->Release();
  indices->Release();
  // The mesh is released before the device and store it was made with are cleared.
  mesh = MeshHandle();
  activeStore = nullptr;
  device = nullptr;
}

void radialDeform(benchmark::State& state) {
  RecordingDevice recording;
  device = recording.get();
  MeshHandle mesh = editableMesh(1000, 10000);
  float t = 0;
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    // t advances by 0.01 each call, so every call deforms to a different state.
    meshRadialDeform(mesh, t += 0.01f, 1.0f, 0.2f, 1.0f, 1.0f);
    const Clock::time_point middle = Clock::now();
    float* v = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
    // The baseline reads x and y and writes x once per vertex, at the 8-float stride.
    for (DWORD i = 0; i < 10000; ++i) v[i * 8] = 0.5f * (v[i * 8] + v[i * 8 + 1]);
    mesh->UnlockVertexBuffer();
    benchmark::DoNotOptimize(v);
    const Clock::time_point end = Clock::now();
    recording.clearCalls();
    ours += seconds(middle - start);
    plain += seconds(end - middle);
    state.SetIterationTime(seconds(middle - start));
  }
  state.counters["plain_us"] = plain * 1e6 / double(state.iterations());
  state.counters["ratio"] = ours / plain;
  mesh = MeshHandle();
  device = nullptr;
}

}  // namespace

// With manual time, the reported time is only our side's interval.
BENCHMARK(loadText)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(loadBinary)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(draw)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(radialDeform)->UseManualTime()->Unit(benchmark::kMicrosecond);
