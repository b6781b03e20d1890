// Reading a ~100 MB pack at the first load, against the libraries alone on the same bytes.
//
// The pack mixes LZMA entries (text-like data) with stored entries (noise that LZMA cannot
// shrink) and is gzip-compressed as a whole.  Our reader is timed against zlib inflating the
// same file plus liblzma decoding the same LZMA streams, which is the floor our reader stands
// on: the difference is unscrambling, the directory and the bookkeeping.
// PeakMemory reads the pack in a child process and reports how far its resident memory rose
// above the content the pack holds.
#include <benchmark/benchmark.h>
#include <lzma.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "store/pack_reader.h"
#include "tools/pack/pack_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr int TEXT_ENTRIES = 40;
constexpr size_t TEXT_ENTRY_SIZE = size_t{3} << 19;  // 1.5 MiB
constexpr int NOISE_ENTRIES = 20;
constexpr size_t NOISE_ENTRY_SIZE = size_t{2} << 20;

std::string textLike(size_t size, uint32_t seed) {
  static const char* words[] = {"float", "vector3", "render", "scene", "time", "0.25", "matrix",
                                "texture", "if", "for", "(", ")", ";", "{", "}", "=", "+",
                                "light", "camera", "1.0", "return", "int", "mesh", "effect"};
  std::mt19937 generator(seed);
  std::string text;
  text.reserve(size + 16);
  while (text.size() < size) {
    text += words[generator() % std::size(words)];
    text += generator() % 7 == 0 ? '\n' : ' ';
    if (generator() % 5 == 0) text += std::to_string(generator() % 1000);
  }
  text.resize(size);
  return text;
}

std::string noise(size_t size, uint32_t seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

struct BenchPack {
  fs::path folder;
  std::string path;
  uint64_t contentBytes = 0;
  size_t inflatedBytes = 0;  // the pack's size after gzip
  std::vector<std::vector<uint8_t>> lzmaBlocks;  // unscrambled, as the reader decodes them

  BenchPack() {
    folder = fs::temp_directory_path() / ("quill-store-bench-" + std::to_string(getpid()));
    fs::create_directories(folder / "content");
    std::vector<PackSource> sources;
    auto add = [&](const std::string& name, const std::string& bytes) {
      const fs::path file = folder / "content" / name;
      std::ofstream(file, std::ios::binary).write(bytes.data(), bytes.size());
      sources.push_back({name, file.string()});
      contentBytes += bytes.size();
    };
    for (int i = 0; i < TEXT_ENTRIES; ++i)
      add("scene" + std::to_string(i) + ".as", textLike(TEXT_ENTRY_SIZE, i));
    for (int i = 0; i < NOISE_ENTRIES; ++i)
      add("noise" + std::to_string(i) + ".bin", noise(NOISE_ENTRY_SIZE, 1000 + i));

    PackWriteOptions options;
    options.gzip = true;
    options.gzipLevel = 1;
    options.preset = 1;
    path = (folder / "demo.dat").string();
    std::string error;
    if (!writePack(sources, path, options, error)) std::fprintf(stderr, "%s\n", error.c_str());

    for (const PackSource& source : sources) {
      std::ifstream file(source.hostPath, std::ios::binary);
      std::vector<uint8_t> content((std::istreambuf_iterator<char>(file)), {});
      std::vector<uint8_t> block;
      if (encodeLzmaEntry(content.data(), content.size(), options, block))
        lzmaBlocks.push_back(std::move(block));
    }
    fs::remove_all(folder / "content");
    gzFile file = gzopen(path.c_str(), "rb");
    std::vector<uint8_t> scratch(size_t{1} << 20);
    for (int got; (got = gzread(file, scratch.data(), scratch.size())) > 0;) inflatedBytes += got;
    gzclose(file);
  }
  ~BenchPack() { fs::remove_all(folder); }
};

BenchPack& benchPack() {
  static BenchPack pack;
  return pack;
}

uint32_t field(const std::vector<uint8_t>& block, size_t at) {
  return block[at] | block[at + 1] << 8 | block[at + 2] << 16 | uint32_t{block[at + 3]} << 24;
}

void readWithOurReader(const BenchPack& pack) {
  PackContents contents;
  benchmark::DoNotOptimize(readPack(pack.path, contents));
}

bool readWithLibrariesAlone(const BenchPack& pack) {
  // Inflated into fresh memory, as a reader that keeps the bytes must.
  std::unique_ptr<uint8_t[]> inflated(new uint8_t[pack.inflatedBytes]);
  gzFile file = gzopen(pack.path.c_str(), "rb");
  gzbuffer(file, 1 << 20);
  size_t filled = 0;
  int got = 0;
  while ((got = gzread(file, inflated.get() + filled,
                       static_cast<unsigned>(std::min<size_t>(pack.inflatedBytes - filled,
                                                              1u << 30)))) > 0)
    filled += static_cast<size_t>(got);
  gzclose(file);
  benchmark::DoNotOptimize(inflated.get());
  for (const std::vector<uint8_t>& block : pack.lzmaBlocks) {
    lzma_options_lzma options{};
    const uint32_t unpacked = field(block, 4);
    options.dict_size = std::max<uint32_t>(unpacked, LZMA_DICT_SIZE_MIN);
    options.lc = field(block, 8);
    options.lp = field(block, 12);
    options.pb = field(block, 16);
    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&stream, filters) != LZMA_OK) return false;
    std::unique_ptr<uint8_t[]> out(new uint8_t[unpacked]);
    stream.next_in = block.data() + PACK_LZMA_HEADER_SIZE;
    stream.avail_in = field(block, 0);
    stream.next_out = out.get();
    stream.avail_out = unpacked;
    while (stream.avail_out > 0 && lzma_code(&stream, LZMA_FINISH) == LZMA_OK) {
    }
    lzma_end(&stream);
    benchmark::DoNotOptimize(out.get());
  }
  return true;
}

// Each iteration loads the pack both ways; the two take turns going first.  Wall time, as a
// first load is waited for (the reader may use more than one thread).
void ReadPackAgainstLibrariesAlone(benchmark::State& state) {
  BenchPack& pack = benchPack();
  using Clock = std::chrono::steady_clock;
  Clock::duration ours{}, alone{};
  bool oursFirst = true;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const auto start = Clock::now();
      const bool reader = (turn == 0) == oursFirst;
      if (reader) {
        readWithOurReader(pack);
      } else if (!readWithLibrariesAlone(pack)) {
        state.SkipWithError("decoder");
        return;
      }
      (reader ? ours : alone) += Clock::now() - start;
    }
    oursFirst = !oursFirst;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(ours).count() / iterations;
  state.counters["libraries_ms"] = std::chrono::duration<double, std::milli>(alone).count() / iterations;
  state.counters["ours_over_libraries"] = std::chrono::duration<double>(ours) / std::chrono::duration<double>(alone);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pack.contentBytes));
}

long highWaterKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

void PeakMemory(benchmark::State& state) {
  BenchPack& pack = benchPack();
  double riseMiB = 0;
  for (auto _ : state) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    const pid_t child = fork();
    if (child == 0) {
      const long before = highWaterKiB();
      PackContents contents;
      readPack(pack.path, contents);
      const long rise = highWaterKiB() - before;
      if (write(pipeEnds[1], &rise, sizeof rise) != sizeof rise) _exit(1);
      _exit(0);
    }
    long rise = 0;
    if (read(pipeEnds[0], &rise, sizeof rise) != sizeof rise) rise = 0;
    waitpid(child, nullptr, 0);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    riseMiB = rise / 1024.0;
  }
  state.counters["content_MiB"] = pack.contentBytes / 1048576.0;
  state.counters["rss_rise_MiB"] = riseMiB;
  state.counters["largest_entry_MiB"] = NOISE_ENTRY_SIZE / 1048576.0;
}

BENCHMARK(ReadPackAgainstLibrariesAlone)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
