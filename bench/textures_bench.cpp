// texture.blur on 1024 × 1024 pictures of typical demo content (large flat areas with a band
// of noise) and of pure noise, against the direct O(n · window) sum in the same iteration; texture.noise on 512 × 512
// with 4 octaves.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "render/textures/gaussian_blur.h"
#include "bench/thread_seconds.h"
#include "render/textures/tileable_noise.h"
#include "tests/render/textures/blur_reference.h"

namespace {

constexpr int kEdge = 1024;

// Flat: four large flat rectangles and a 64-row band of noise. Noise: every pixel random.
std::vector<uint32_t> picture(bool flat) {
  std::mt19937 random(7);
  std::vector<uint32_t> pixels(size_t(kEdge) * kEdge);
  for (int y = 0; y < kEdge; ++y)
    for (int x = 0; x < kEdge; ++x) {
      const bool noisy = !flat || (y >= 480 && y < 544);
      const uint32_t region = (x < kEdge / 2 ? 0x20406080u : 0xFFC08040u) ^ (y < kEdge / 2 ? 0 : 0x00FF00FFu);
      pixels[size_t(y) * kEdge + x] = noisy ? random() : region;
    }
  return pixels;
}

// Each iteration blurs the picture both ways, ours first, and times each on this thread's CPU.
void blurAgainstDirectSum(benchmark::State& state) {
  const std::vector<uint32_t> source = picture(state.range(0) != 0);
  double oursSeconds = 0.0, directSeconds = 0.0;
  for (auto _ : state) {
    std::vector<uint32_t> ours = source, direct = source;
    const double start = threadSeconds();
    blurPixels(reinterpret_cast<uint8_t*>(ours.data()), kEdge * 4, kEdge, kEdge, 8, 8, 0);
    const double middle = threadSeconds();
    blur_reference::blur(direct, kEdge, kEdge, 8, 8, 0);
    const double end = threadSeconds();
    benchmark::DoNotOptimize(ours.data());
    benchmark::DoNotOptimize(direct.data());
    oursSeconds += middle - start;
    directSeconds += end - middle;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = oursSeconds / iterations * 1e3;
  state.counters["direct_ms"] = directSeconds / iterations * 1e3;
  state.counters["direct_over_ours"] = directSeconds / oursSeconds;
}

void noise512(benchmark::State& state) {
  std::vector<uint8_t> pixels(512 * 512 * 4);
  for (auto _ : state) {
    fillTileableNoise(pixels.data(), 512 * 4, 512, 512, 4.0f, 4);
    benchmark::DoNotOptimize(pixels.data());
  }
}

}  // namespace

// Argument 1: flat content; 0: pure noise.
BENCHMARK(blurAgainstDirectSum)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(noise512)->Unit(benchmark::kMillisecond);
