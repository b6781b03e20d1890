// The authoring mode's two costs a demo maker waits for.
//
// BM_ReloadOneOf200Scriplets: a changed 200-line scriplet reloaded live (the store reads the
// file again, the scriplet is compiled alone and swapped in, its scene reset) in a demo of 200
// such scriplets, against a plain compile of the same text on the same engine, alternated in
// one run.  Counters (processor time of the thread): reload_ms, compile_ms, vs_plain_compile
// (goal: at most 1.5, and 20 ms).
//
// BM_SeekTenSecondsInTheShowcase: the showcase playing with its music on the GL device
// (offscreen, 640 x 480); a 10 s seek, forward and back in turn (the transport, the music, the
// frame at the new time, Present), against a plain next frame, alternated.  Counters (wall
// time, the GL driver draws on threads of its own): seek_ms, frame_ms, vs_plain_frame (goal:
// the seek's frame within 50 ms).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/demo_driver.h"
#include "app/device_setup.h"
#include "app/dev_frame_loop.h"
#include "app/script_interface.h"
#include "core/process_state.h"
#include "dev/live_reload.h"
#include "dev/music_follow.h"
#include "dev/transport.h"
#include "platform/gfx/d3d9.h"
#include "platform/shell/window.h"
#include "script/script_manager.h"
#include "store/rw_database_filesystem.h"
#include "timeline/demo.h"

namespace {

namespace fs = std::filesystem;

constexpr int kScenes = 200;

// 200 lines: externs, globals, twenty helpers of nine lines, the entry points.
std::string twoHundredLines(int scene) {
  std::string s = "extern float speed = " + std::to_string(scene % 5 + 1) + ".0;\n";
  s += "extern color tint = 1 1 1 1;\nfloat angle = 0;\nfloat total = 0;\nint frames = 0;\n";
  for (int f = 0; f < 20; ++f) {
    const std::string n = std::to_string(f);
    s += "float helper" + n + "(float x, int steps)\n{\n  float sum = 0;\n";
    s += "  for (int i = 0; i < steps; i++)\n  {\n";
    s += "    if (i % 2 == 0) sum += x * i; else sum -= x / (i + 1);\n  }\n";
    s += "  return sum * speed + " + n + ";\n}\n";
  }
  s += "void init()\n{\n  frames = 0;\n}\n";
  s += "void render(float t)\n{\n  frames++;\n  total += helper0(t, 4) + helper1(angle, 2);\n";
  s += "  angle = t * speed;\n  tint.r = total;\n}\n";
  return s;
}

// Keeps standard error quiet while it lives: each reload says so in a line.
class QuietErrors {
 public:
  QuietErrors() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    close(null);
  }
  ~QuietErrors() {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

// The thread's processor time (user and system), in milliseconds: on a shared machine the
// wall clock mostly measures the neighbours.
double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void BM_ReloadOneOf200Scriplets(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / "quill_dev_bench_reload";
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::string scenes;
  for (int i = 0; i < kScenes; ++i) {
    const std::string name = "s" + std::to_string(i);
    std::ofstream(folder / (name + ".scr")) << twoHundredLines(i);
    scenes += "{SCENE\n" + name + " " + name + ".scr 0 100 0 0 0\n}SCENE\n";
  }
  std::ofstream(folder / "main.demo") << "6\n{LAYER\n" << scenes << "}LAYER\n{TIMETAGS\n}TIMETAGS\n\n{LIGHTS\n}LIGHTS\n";
  const fs::path before = fs::current_path();
  fs::current_path(folder);

  auto* store = new RwDatabaseFilesystem;
  store->keepReloaders = true;
  activeStore = store;
  auto* manager = new ScriptManager(scriptInterface());
  auto* demo = new Demo(manager);
  if (!demo->load("main.demo", "", nullptr)) {
    state.SkipWithError("the 200-scriplet demo does not load");
    return;
  }
  LiveReload reload(*store, "main.demo");
  const std::string source = twoHundredLines(100);
  double reloadMs = 0.0, compileMs = 0.0;
  {
    const QuietErrors quiet;
    for (auto _ : state) {
      const double plain = threadMilliseconds();
      std::string errorLog;
      compileScriplet("plain", source, *manager, errorLog, "s100.scr");
      compileMs += threadMilliseconds() - plain;
      const asIScriptModule* old = manager->scriplets.at("s100")->module;
      const double start = threadMilliseconds();
      reload.apply({"s100.scr"});
      reloadMs += threadMilliseconds() - start;
      if (manager->scriplets.at("s100")->module == old) state.SkipWithError("the scriplet was not rebuilt");
    }
  }
  if (!reload.failures().empty()) state.SkipWithError(reload.failures().begin()->second.c_str());
  const double runs = static_cast<double>(state.iterations());
  state.counters["reload_ms"] = reloadMs / runs;
  state.counters["compile_ms"] = compileMs / runs;
  state.counters["vs_plain_compile"] = reloadMs / compileMs;
  fs::current_path(before);
  // The demo, the manager and the store live on: the engine's objects are the process's.
}
BENCHMARK(BM_ReloadOneOf200Scriplets)->Unit(benchmark::kMillisecond)->Iterations(100);

// The showcase copied and its generated files made, once per process; empty on failure.
fs::path showcaseFolder() {
  static const fs::path folder = [] {
    const fs::path source = fs::path(QUILL_SOURCE_DIR) / "demos" / "showcase";
    const fs::path copy = fs::temp_directory_path() / "quill_dev_bench_showcase";
    fs::remove_all(copy);
    std::error_code error;
    fs::copy(source, copy, fs::copy_options::recursive, error);
    // The generators find the player's shipped files beside themselves: they run from the source.
    const fs::path tools = source / "tools";
    std::string command;
    for (const char* generator : {"make_assets.py", "make_late_assets.py"}) {
      command += "python3 '" + (tools / generator).string() + "' '" + copy.string() + "' >/dev/null && ";
    }
    command += "python3 '" + (tools / "make_music.py").string() + "' '" + (copy / "music.mod").string() + "' >/dev/null";
    return !error && std::system(command.c_str()) == 0 ? copy : fs::path();
  }();
  return folder;
}

void BM_SeekTenSecondsInTheShowcase(benchmark::State& state) {
  const fs::path folder = showcaseFolder();
  if (folder.empty()) {
    state.SkipWithError("the showcase's files could not be made");
    return;
  }
  fs::current_path(folder);
  videoSettings.width = screenWidth = 640;
  videoSettings.height = screenHeight = 480;
  videoSettings.fullscreen = false;
  videoSettings.vsync = false;
  HWND window = shell::createWindow(640, 480, shell::WindowMode::Windowed);
  IDirect3D9* d3d = nullptr;
  if (!window || !createPlayerDevice(window, d3d)) {
    state.SkipWithError("no GL device");
    return;
  }
  activeStore = new RwDatabaseFilesystem;
  createScriptHostAndDemo();
  if (!loadDemoDescription("main.demo")) {
    state.SkipWithError("the showcase does not load");
    return;
  }
  theDemo->prepare();
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);

  DevTransport transport;
  MusicFollow music;
  for (int frame = 0; frame < 30; ++frame) {
    transport.advance(1.0 / 30.0);
    drawDevFrame(transport, music);
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }
  double seekMs = 0.0, frameMs = 0.0;
  bool forward = true;
  for (auto _ : state) {
    transport.advance(1.0 / 30.0);
    auto start = std::chrono::steady_clock::now();
    drawDevFrame(transport, music);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    frameMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    start = std::chrono::steady_clock::now();
    transport.seekBy(forward ? 10.0 : -10.0);
    drawDevFrame(transport, music);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    seekMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    forward = !forward;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["seek_ms"] = seekMs / runs;
  state.counters["frame_ms"] = frameMs / runs;
  state.counters["vs_plain_frame"] = seekMs / frameMs;
}
BENCHMARK(BM_SeekTenSecondsInTheShowcase)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

