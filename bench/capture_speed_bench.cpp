// How fast the showcase captures: 300 frames at 640 × 480 and 30 frames/s, written as PNGs
// and piped to ffmpeg as a video, each against the same frames rendered with nothing written
// (--dry-run), measured in the same run.  Each runs the `quill` executable as a child process
// on the showcase pack that the setup makes with the showcase's generators and quill-pack.
//
// Counters: real_time_x is demo time over wall time (1.0 keeps pace with real time);
// baseline_real_time_x the same for the dry run; vs_render_only the capture's speed over the
// dry run's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 300;
constexpr double kDemoSeconds = kFrames / 30.0;

const fs::path& workFolder() {
  static const fs::path folder = fs::temp_directory_path() / "quill_capture_speed_bench";
  return folder;
}

// The pack, made once per process; empty when it could not be made.
std::string showcasePack() {
  static const std::string pack = [] {
    const fs::path showcase = fs::path(QUILL_SOURCE_DIR) / "demos" / "showcase";
    fs::create_directories(workFolder());
    const fs::path out = workFolder() / "demo.dat";
    const std::string command =
        "python3 '" + (showcase / "tools" / "make_assets.py").string() + "' '" + showcase.string() +
        "' >/dev/null && python3 '" + (showcase / "tools" / "make_music.py").string() + "' '" +
        (showcase / "music.mod").string() + "' >/dev/null && '" QUILL_PACK_EXECUTABLE "' create '" +
        showcase.string() + "' '" + out.string() + "' --exclude tools --exclude '.*' >/dev/null";
    return std::system(command.c_str()) == 0 ? out.string() : std::string();
  }();
  return pack;
}

// Wall seconds of one capture run with `output` options; negative when it failed.
double captureSeconds(const std::string& output) {
  const std::string command = "cd '" + workFolder().string() +
                              "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "
                              "SDL_AUDIODRIVER=dummy '" QUILL_EXECUTABLE "' " + output +
                              " --fps 30 --frames " + std::to_string(kFrames) +
                              " --mode 640x480 demo.dat >/dev/null 2>&1";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return status == 0 ? seconds : -1.0;
}

void runAgainstDryRun(benchmark::State& state, const std::string& output) {
  if (showcasePack().empty()) {
    state.SkipWithError("the showcase pack could not be made");
    return;
  }
  double baseline = 0.0, capture = 0.0;
  for (auto _ : state) {
    const double dry = captureSeconds("--dry-run");
    const double written = captureSeconds(output);
    if (dry <= 0.0 || written <= 0.0) {
      state.SkipWithError("a capture run failed");
      return;
    }
    baseline += dry;
    capture += written;
    state.SetIterationTime(written);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["real_time_x"] = kDemoSeconds * runs / capture;
  state.counters["baseline_real_time_x"] = kDemoSeconds * runs / baseline;
  state.counters["vs_render_only"] = baseline / capture;
}

void BM_CaptureShowcasePngs(benchmark::State& state) { runAgainstDryRun(state, "--capture frames"); }
void BM_CaptureShowcaseVideo(benchmark::State& state) { runAgainstDryRun(state, "--video showcase.mp4"); }

BENCHMARK(BM_CaptureShowcasePngs)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CaptureShowcaseVideo)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
