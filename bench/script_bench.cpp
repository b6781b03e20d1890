// Script host costs: building the manager (the whole registered interface once), compiling a
// 200-scene demo's scriplets (about 100 lines each; time and the heap they keep) on the one
// shared engine and, for comparison, with an engine of its own per scriplet, and one entry-point
// call of a trivial render(), which every scene pays every frame.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <angelscript.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/script_interface.h"
#include "script/preprocess.h"
#include "script/script_manager.h"

namespace {

constexpr int kScenes = 200;

// About 100 lines in the style of a scene script: externs, globals, helpers with loops and
// branches, assertions and every entry point.
std::string generatedScriplet(int scene) {
  std::string s;
  s += "extern float speed = " + std::to_string(scene % 7 + 1) + ".5f;\n";
  s += "extern global float fade = 0.25;\n";
  s += "extern vector3 offset = 1 2 3;\n";
  s += "extern color tint = 0.5 0.5 0.5 1;\n";
  s += "extern enum mode = calm:0,busy:1,wild:2;\n";
  s += "float angle = 0;\nfloat total = 0;\nint frames = 0;\nstring label = \"scene\";\n";
  for (int f = 0; f < 8; ++f) {
    const std::string n = std::to_string(f);
    s += "float helper" + n + "(float x, int steps)\n{\n";
    s += "  float sum = 0;\n";
    s += "  for (int i = 0; i < steps; i++)\n  {\n";
    s += "    if (i % 2 == 0) sum += x * i; else sum -= x / (i + 1);\n  }\n";
    s += "  RW_ASSERT(steps >= 0, \"steps\");\n";
    s += "  return sum * speed + " + n + ";\n}\n";
  }
  s += "void initGlobals()\n{\n  angle = 0;\n  total = 0;\n}\n";
  s += "void init()\n{\n  frames = 0;\n  label = \"scene \" ;\n}\n";
  s += "void begin()\n{\n  offset.x = 0;\n}\n";
  s += "void preRender(float t)\n{\n  angle = t * speed;\n  if (mode == 2) angle *= 2;\n}\n";
  s += "void render(float t)\n{\n  frames++;\n  total += helper0(t, 4) + helper1(angle, 2);\n";
  s += "  tint.r = fade;\n  offset.y = total;\n}\n";
  s += "void postRender(float t)\n{\n  total *= 0.5;\n}\n";
  s += "void end()\n{\n  frames = 0;\n}\n";
  return s;
}

void BM_NewScriptManager(benchmark::State& state) {
  for (auto _ : state) {
    ScriptManager manager(scriptInterface());
    benchmark::DoNotOptimize(manager.engine());
  }
}
BENCHMARK(BM_NewScriptManager)->Unit(benchmark::kMillisecond);

std::vector<std::string> generatedSources() {
  std::vector<std::string> sources;
  for (int i = 0; i < kScenes; ++i) sources.push_back(generatedScriplet(i));
  return sources;
}

void reportMemory(benchmark::State& state, size_t heapKept) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["heap_kept_MiB"] = static_cast<double>(heapKept) / (1024.0 * 1024.0);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::vector<std::unique_ptr<ScriptManager>> managers;

// Compiles the 200 generated scriplets, each into the manager `managerFor` gives for it, and
// reports the heap the compiled demo keeps.
void compile200(benchmark::State& state, ScriptManager& (*managerFor)(int scene)) {
  const std::vector<std::string> sources = generatedSources();
  size_t heapKept = 0;
  for (auto _ : state) {
    const size_t heapBefore = mallinfo2().uordblks;
    for (int i = 0; i < kScenes; ++i) {
      std::string errorLog;
      if (!compileScriplet("scene" + std::to_string(i), sources[i], managerFor(i), errorLog)) {
        state.SkipWithError(errorLog.c_str());
        return;
      }
    }
    heapKept = mallinfo2().uordblks - heapBefore;
    state.PauseTiming();
    managers.clear();
    state.ResumeTiming();
  }
  reportMemory(state, heapKept);
}

void BM_Compile200ScripletsSharedEngine(benchmark::State& state) {
  compile200(state, [](int scene) -> ScriptManager& {
    if (scene == 0) managers.push_back(std::make_unique<ScriptManager>(scriptInterface()));
    return *managers.front();
  });
}
BENCHMARK(BM_Compile200ScripletsSharedEngine)->Unit(benchmark::kMillisecond);

// What one engine per scriplet costs: the whole interface registered 200 times.
void BM_Compile200ScripletsEngineEach(benchmark::State& state) {
  compile200(state, [](int) -> ScriptManager& {
    managers.push_back(std::make_unique<ScriptManager>(scriptInterface()));
    return *managers.back();
  });
}
BENCHMARK(BM_Compile200ScripletsEngineEach)->Unit(benchmark::kMillisecond);

void BM_CallTrivialRender(benchmark::State& state) {
  ScriptManager manager(scriptInterface());
  std::string errorLog;
  compileScriplet("scene", "void render(float t) {}\n", manager, errorLog);
  for (auto _ : state) {
    callEntryPoint("scene", manager, EntryPoint::render);
  }
}
BENCHMARK(BM_CallTrivialRender);

// The same call through the host and as a bare Prepare / SetArgFloat / Execute of the engine,
// alternated in one run so that both meet the same machine: the ratio is the host's price.
void BM_CallTrivialRenderAgainstBareEngine(benchmark::State& state) {
  ScriptManager manager(scriptInterface());
  std::string errorLog;
  compileScriplet("scene", "void render(float t) {}\n", manager, errorLog);
  asIScriptFunction* render = manager.scriplets.at("scene")->entries[int(EntryPoint::render)];
  asIScriptContext* bare = manager.engine()->CreateContext();
  constexpr int kCalls = 1000;
  double hostSeconds = 0.0, bareSeconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) callEntryPoint("scene", manager, EntryPoint::render);
    const auto middle = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) {
      bare->Prepare(render);
      bare->SetArgFloat(0, 1.0f);
      bare->Execute();
    }
    const auto end = std::chrono::steady_clock::now();
    hostSeconds += std::chrono::duration<double>(middle - start).count();
    bareSeconds += std::chrono::duration<double>(end - middle).count();
  }
  bare->Release();
  const double calls = static_cast<double>(state.iterations()) * kCalls;
  state.counters["host_ns"] = hostSeconds / calls * 1e9;
  state.counters["bare_ns"] = bareSeconds / calls * 1e9;
  state.counters["host_over_bare"] = hostSeconds / bareSeconds;
}
BENCHMARK(BM_CallTrivialRenderAgainstBareEngine)->Unit(benchmark::kMillisecond);

// Compiling the 200 scriplets through the host against building the same preprocessed sources
// into bare modules of the same engine.
void BM_Compile200AgainstBareBuild(benchmark::State& state) {
  const std::vector<std::string> sources = generatedSources();
  ScriptManager manager(scriptInterface());
  std::vector<std::string> preprocessed;
  for (int i = 0; i < kScenes; ++i) {
    std::string text = sources[i];
    std::string errorLog;
    Scriplet scratch;
    preprocessScript(text, "scene" + std::to_string(i), manager, scratch, errorLog);
    preprocessed.push_back(text);
  }
  double hostSeconds = 0.0, bareSeconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kScenes; ++i) {
      std::string errorLog;
      compileScriplet("scene" + std::to_string(i), sources[i], manager, errorLog);
    }
    const auto middle = std::chrono::steady_clock::now();
    for (int i = 0; i < kScenes; ++i) {
      asIScriptModule* module =
          manager.engine()->GetModule(("bare" + std::to_string(i)).c_str(), asGM_ALWAYS_CREATE);
      module->AddScriptSection("section", preprocessed[i].data(), preprocessed[i].size(), 0);
      module->Build();
    }
    const auto end = std::chrono::steady_clock::now();
    hostSeconds += std::chrono::duration<double>(middle - start).count();
    bareSeconds += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["host_ms"] = hostSeconds / static_cast<double>(state.iterations()) * 1e3;
  state.counters["bare_ms"] = bareSeconds / static_cast<double>(state.iterations()) * 1e3;
  state.counters["host_over_bare"] = hostSeconds / bareSeconds;
}
BENCHMARK(BM_Compile200AgainstBareBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
