// Host CPU cost of the procedural geometry, each figure a ratio to a baseline run in the same
// benchmark:
// - drawBillboards of 10,000 sorted points against building the same vertex array in a plain
//   loop (transform, squared distance, sort, six corners) — ratio_to_plain_loop;
// - 100 trails × 64 segments drawn per frame against writing the same number of vertices in a
//   plain loop — ratio_to_vertex_fill;
// - the partition over 100,000 points: build time, and getClosestPoint against a brute-force
//   scan of the same points for the same queries — speedup_over_brute_force.
// Draws go to a recording device, so the figures are the CPU side alone; times are the
// thread's CPU time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <vector>

#include "core/process_state.h"
#include "render/geometry/billboards.h"
#include "render/partition/bsp_tree.h"
#include "render/state/camera_state.h"
#include "render/trails/trails_natives.h"
#include "tests/platform/gfx/recording_device.h"

namespace {

// The calling thread's CPU time: the machine is shared, and wall time would count the others.
struct Clock {
  // Seconds plus nanoseconds folded into one double, so the difference of two readings is this
  // thread's CPU seconds between them.
  static double now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
  }
};

// Clock::now() already yields seconds, so this returns its argument unchanged.
double secondsOf(double seconds) { return seconds; }

// The fixed seed gives every run the same values, uniform over [-spread, spread).
std::vector<float> randomFloats(size_t count, float spread, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-spread, spread);
  std::vector<float> floats(count);
  for (float& f : floats) f = value(random);
  return floats;
}

// The vertex array drawBillboards builds, written the plainest way.
void plainBillboards(const std::vector<float>& points, const D3DXMATRIX& world,
                     const D3DXVECTOR3& eye, const SpriteBasis& basis, float size,
                     std::vector<ColoredTexturedVertex>& out) {
  // Three floats per point; a trailing one or two floats would be ignored.
  const size_t count = points.size() / 3;
  std::vector<std::pair<float, size_t>> order(count);
  std::vector<D3DXVECTOR3> centres(count);
  for (size_t i = 0; i < count; ++i) {
    const D3DXVECTOR3 p(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
    D3DXVec3TransformCoord(&centres[i], &p, &world);
    const D3DXVECTOR3 d = centres[i] - eye;
    // The squared distance is negated so the ascending sort puts the farthest centre first; equal
    // distances fall back to the smaller index.
    order[i] = {-D3DXVec3LengthSq(&d), i};
  }
  std::sort(order.begin(), order.end());
  // Six vertices, two triangles, per point, with no index buffer.
  out.resize(6 * count);
  const D3DXVECTOR3 r = basis.right * size, u = basis.up * size;
  // Corner signs: corner 0 has cx = cy = -1, so it sits at centre + r + u with texture coordinates
  // (0, 0).
  const float cx[6] = {-1, 1, -1, 1, -1, 1}, cy[6] = {-1, -1, 1, 1, 1, -1};
  size_t k = 0;
  for (const auto& [distance, i] : order)
    for (int c = 0; c < 6; ++c) {
      const D3DXVECTOR3 at = centres[i] - r * cx[c] - u * cy[c];
      // (c + 1) * 0.5 maps the signs -1 and 1 to texture coordinates 0 and 1.
      out[k++] = {at.x, at.y, at.z, kWhite, (cx[c] + 1) * 0.5f, (cy[c] + 1) * 0.5f};
    }
}

void drawBillboardsSorted10k(benchmark::State& state) {
  RecordingDevice recording;
  device = recording.get();
  cameraState.position = D3DXVECTOR3(0, 0, -50);
  cameraState.target = D3DXVECTOR3(0, 0, 0);
  // 30,000 floats make 10,000 points, each coordinate in [-20, 20).
  const std::vector<float> floats = randomFloats(30000, 20.0f, 1);
  vectorN points;
  for (float f : floats) points.push_back(f);
  D3DXMATRIX world;
  D3DXMatrixIdentity(&world);
  std::vector<ColoredTexturedVertex> plain;
  double real = 0.0, baseline = 0.0;
  // Both sides run in the same iteration, so the ratio compares them under the same machine
  // conditions.
  for (auto _ : state) {
    const auto start = Clock::now();
    drawBillboards(points, 0.1f, 1);
    const auto middle = Clock::now();
    plainBillboards(floats, world, cameraState.position, cameraSpriteBasis(), 0.1f, plain);
    benchmark::DoNotOptimize(plain.data());
    const auto end = Clock::now();
    real += secondsOf(middle - start);
    baseline += secondsOf(end - middle);
    // Only drawBillboards' time is reported as the iteration time; the plain loop feeds the ratio
    // alone.
    state.SetIterationTime(secondsOf(middle - start));
    // Empties the recorded calls so each iteration starts with an empty record.
    recording.clearCalls();
  }
  state.counters["ratio_to_plain_loop"] = real / baseline;
  // `device` pointed into `recording`, which is destroyed when the function returns.
  device = nullptr;
}
BENCHMARK(drawBillboardsSorted10k)->UseManualTime()->Unit(benchmark::kMicrosecond);

void trails100x64(benchmark::State& state) {
  RecordingDevice recording;
  device = recording.get();
  TrailsHandle trails = newTrails();
  std::mt19937 random(2);
  std::uniform_real_distribution<float> step(-0.1f, 0.1f);
  // 100 trails of 200 samples each, at times 0.00 to 1.99 in steps of 0.01; trail t starts at x =
  // t and wanders by up to 0.1 per axis per step.
  for (int t = 0; t < 100; ++t) {
    D3DXVECTOR3 p(float(t), 0, 0);
    for (int s = 0; s < 200; ++s) {
      p += D3DXVECTOR3(step(random), step(random), step(random));
      trailsRegisterTimePosition(&trails, t, 0.01f * float(s), p);
    }
  }
  trailsSetMotion(&trails, vector3(0, 0.1f, 0), 0.2f);
  // 8 * 64 - 12 = 500, times 3 is 1,500 per trail, times 100 trails is 150,000 vertices for the
  // baseline to write.
  const size_t vertexCount = 100 * 3 * (8 * 64 - 12);
  std::vector<LitTexturedVertex> fill(vertexCount);
  double real = 0.0, baseline = 0.0;
  for (auto _ : state) {
    const auto start = Clock::now();
    trailsDraw(&trails, 0.05f, 2.0f, 64, 1.0f);
    const auto middle = Clock::now();
    for (size_t i = 0; i < vertexCount; ++i)
      fill[i] = {float(i), 0, 0, 0, 0, 1, kWhite, 0, 0};
    benchmark::DoNotOptimize(fill.data());
    const auto end = Clock::now();
    real += secondsOf(middle - start);
    baseline += secondsOf(end - middle);
    state.SetIterationTime(secondsOf(middle - start));
    recording.clearCalls();
  }
  // Above 1 means drawing the trails costs more than writing the vertices.
  state.counters["ratio_to_vertex_fill"] = real / baseline;
  device = nullptr;
}
BENCHMARK(trails100x64)->UseManualTime()->Unit(benchmark::kMicrosecond);

std::vector<D3DXVECTOR3> randomPoints(size_t count, unsigned seed) {
  const std::vector<float> floats = randomFloats(3 * count, 100.0f, seed);
  std::vector<D3DXVECTOR3> points(count);
  for (size_t i = 0; i < count; ++i)
    points[i] = D3DXVECTOR3(floats[3 * i], floats[3 * i + 1], floats[3 * i + 2]);
  return points;
}

// No manual time here: the benchmark's own timer measures one whole tree build per iteration.
void partitionBuild100k(benchmark::State& state) {
  const std::vector<D3DXVECTOR3> points = randomPoints(100000, 3);
  for (auto _ : state) {
    BSPProxy tree(points);
    benchmark::DoNotOptimize(tree.nodeCount());
  }
}
BENCHMARK(partitionBuild100k)->Unit(benchmark::kMillisecond);

// Returns -1 for an empty set; on equal distances the strict comparison keeps the earliest index.
int bruteForceClosest(const std::vector<D3DXVECTOR3>& points, const D3DXVECTOR3& p) {
  int best = -1;
  float bestSq = 0.0f;
  for (size_t i = 0; i < points.size(); ++i) {
    const D3DXVECTOR3 d = points[i] - p;
    const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
    // best < 0 makes the first point the initial best, whatever its distance.
    if (best < 0 || sq < bestSq) best = int(i), bestSq = sq;
  }
  return best;
}

// The tree is built once, outside the timing; only the queries are measured.
void partitionClosestPoint100k(benchmark::State& state) {
  const std::vector<D3DXVECTOR3> points = randomPoints(100000, 4);
  const BSPProxy tree(points);
  const std::vector<D3DXVECTOR3> queries = randomPoints(64, 5);
  double real = 0.0, baseline = 0.0;
  size_t q = 0;
  for (auto _ : state) {
    // Cycles through the 64 queries: iteration 65 reuses query 0.
    const D3DXVECTOR3& p = queries[q++ % queries.size()];
    const auto start = Clock::now();
    benchmark::DoNotOptimize(tree.closestPoint(p));
    const auto middle = Clock::now();
    benchmark::DoNotOptimize(bruteForceClosest(points, p));
    const auto end = Clock::now();
    real += secondsOf(middle - start);
    baseline += secondsOf(end - middle);
    state.SetIterationTime(secondsOf(middle - start));
  }
  // For example, a 2 ms scan against a 20 µs tree query gives 100.
  state.counters["speedup_over_brute_force"] = baseline / real;
}
BENCHMARK(partitionClosestPoint100k)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
