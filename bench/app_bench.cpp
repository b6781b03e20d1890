// What a capture run costs per frame beyond drawing it: turning the read-back picture into a
// PNG file on the writer's encoder threads, at the dialog's default size and at full HD.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/capture_writer.h"

namespace {

// A picture with smooth gradients and some detail, closer to a demo frame than a flat fill.
std::vector<uint8_t> framePicture(int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / width);
      p[1] = static_cast<uint8_t>(y * 255 / height);
      p[2] = static_cast<uint8_t>(((x / 16) ^ (y / 16)) & 1 ? 200 : 40);
      p[3] = 255;
    }
  }
  return rgba;
}

void BM_CaptureWriteFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const std::vector<uint8_t> rgba = framePicture(width, height);
  CaptureWriter writer;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quill_capture_bench";
  writer.open(folder.string());
  int64_t index = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(writer.write(index++ % 4, width, height, rgba.data()));
  }
  writer.finish();
  state.SetItemsProcessed(state.iterations());
  state.counters["bytes/frame"] = static_cast<double>(std::filesystem::file_size(writer.framePath(0)));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CaptureWriteFrame)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace
