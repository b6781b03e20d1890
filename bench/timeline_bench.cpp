// Timeline costs: reading a large generated description (2,000 script scenes over 20 layers,
// each with a few parameter lines; scriplet files absent, so this is the reader and the scene
// bookkeeping alone), and one frame() over 200 active script scenes whose entry points are
// trivial (the host's own cost per frame: passes, state wrapping, transforms, script calls), on
// the recording device with its call log cleared between frames.
#include <benchmark/benchmark.h>

#include <angelscript.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/process_state.h"
#include "script/script_manager.h"
#include "store/rw_database_filesystem.h"
#include "tests/platform/gfx/recording_device.h"
#include "timeline/demo.h"

namespace {

std::string generatedDescription(int layerCount, int scenesPerLayer, const std::string& scriplet) {
  std::string text = "6\n";
  for (int layer = 0; layer < layerCount; ++layer) {
    text += "{LAYER\n";
    for (int i = 0; i < scenesPerLayer; ++i) {
      std::string name = "scene_" + std::to_string(layer) + "_" + std::to_string(i);
      text += "{SCENE\n" + name + " " + scriplet + " " + std::to_string(i % 50) + " " +
              std::to_string(i % 50 + 60) + " 3 0 0\nscript_pos_x 1.5\nscript_rot_y 0.25\n"
              "speed 2\n}SCENE\n";
    }
    text += "}LAYER\n";
  }
  return text + "{TIMETAGS\ndrop 8.25\n}TIMETAGS\nno pool\n{LIGHTS\n}LIGHTS\n";
}

struct BenchFolder {
  explicit BenchFolder(const char* name) {
    folder = std::filesystem::temp_directory_path() /
             (std::string(name) + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    activeStore = &store;
  }
  ~BenchFolder() {
    activeStore = nullptr;
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary) << text;
  }

  std::filesystem::path folder;
  std::filesystem::path previous;
  RwDatabaseFilesystem store;
};

void LoadDescription(benchmark::State& state) {
  BenchFolder folder("quill_timeline_bench_load");
  folder.write("main.demo", generatedDescription(20, 100, "absent.scr"));
  ScriptManager manager{std::span<const ScriptRegistration>{}};
  for (auto _ : state) {
    state.PauseTiming();
    manager.storedExterns.clear();
    folder.store.purge();
    Demo demo(&manager);
    state.ResumeTiming();
    benchmark::DoNotOptimize(demo.load("main.demo", "", nullptr));
  }
  state.counters["scenes"] = 2000;
}
BENCHMARK(LoadDescription)->Unit(benchmark::kMillisecond);

void FrameOverActiveScriptScenes(benchmark::State& state) {
  BenchFolder folder("quill_timeline_bench_frame");
  folder.write("trivial.scr",
               "void begin() {}\nvoid preRender(float t) {}\nvoid render(float t) {}\n"
               "void postRender(float t) {}\n");
  folder.write("main.demo", generatedDescription(4, 50, "trivial.scr"));
  RecordingDevice recording;
  gfx::setCallRecording(recording.get(), false);  // the timeline's cost, not the log's
  device = recording.get();
  ScriptManager manager{std::span<const ScriptRegistration>{}};
  Demo demo(&manager);
  if (!demo.load("main.demo", "", nullptr)) {
    state.SkipWithError("description did not load");
    return;
  }
  demo.prepare();
  manager.currentTime = 55.0f;  // every scene is active
  for (auto _ : state) {
    demo.frame();
    state.PauseTiming();
    recording.clearCalls();
    state.ResumeTiming();
  }
  state.counters["scenes"] = 200;
}
BENCHMARK(FrameOverActiveScriptScenes)->Unit(benchmark::kMicrosecond);

}  // namespace
