// quill-pack: makes, lists and extracts the pack files ("demo.dat") the player reads.
//
//   quill-pack create FOLDER PACK [--gzip] [--store] [--exclude GLOB]...
//   quill-pack list PACK
//   quill-pack extract PACK FOLDER
//
// Exit code 0 on success, 1 with a message on standard error on any failure.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/pack_reader.h"
#include "tools/pack/pack_writer.h"

namespace fs = std::filesystem;

namespace {

// Returns the exit code, so `main` can return the call directly.
int usage() {
  std::fprintf(stderr,
               "usage: quill-pack create FOLDER PACK [--gzip] [--store] [--exclude GLOB]...\n"
               "         (--exclude leaves out files or folders whose name under FOLDER matches\n"
               "          GLOB, e.g. --exclude tools --exclude '*.psd'; repeatable)\n"
               "       quill-pack list PACK\n"
               "       quill-pack extract PACK FOLDER\n");
  return 1;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "quill-pack: %s\n", message.c_str());
  return 1;
}

// Folders whose content takes long to compress get a progress line.
constexpr uint64_t PROGRESS_THRESHOLD = uint64_t{16} << 20;

// The pack path goes to `collectFolder` so that a pack written inside FOLDER is not packed into
// itself. Empty files are reported but do not stop the run.
int create(const std::string& folder, const std::string& packPath, bool gzip, bool store,
           const std::vector<std::string>& excluded) {
  if (!fs::is_directory(folder)) return fail(folder + " is not a folder");
  std::vector<std::string> empty;
  const std::vector<PackSource> sources = collectFolder(folder, packPath, empty, excluded);
  for (const std::string& name : empty)
    std::fprintf(stderr, "quill-pack: skipping empty file %s (the player cannot load it)\n",
                 name.c_str());

  uint64_t total = 0;
  // The total counts uncompressed bytes, which matches what `writePack` passes to the progress
  // callback.
  for (const PackSource& source : sources) total += fs::file_size(source.hostPath);
  PackWriteOptions options;
  options.gzip = gzip;
  // `--store` only turns off per-entry LZMA, so it can be combined with `--gzip`.
  options.lzma = !store;
  if (total >= PROGRESS_THRESHOLD) {
    // The lambda captures `total` and `sources` by reference, and `total` is at least the 16 MiB
    // threshold, so the division is safe. A newline ends the line after the last entry.
    options.progress = [&](size_t done, uint64_t bytes) {
      std::fprintf(stderr, "\rquill-pack: %zu/%zu files, %3d%%", done, sources.size(),
                   static_cast<int>(bytes * 100 / total));
      if (done == sources.size()) std::fputc('\n', stderr);
    };
  }
  std::string error;
  if (!writePack(sources, packPath, options, error)) return fail(error);
  return 0;
}

int list(const std::string& packPath) {
  PackContents pack;
  // Whatever was read is listed even when the pack is incomplete, and the exit status reports the
  // failure afterwards.
  const bool complete = readPack(packPath, pack);
  std::printf("name\tmethod\tstored bytes\tbytes\n");
  uint64_t storedTotal = 0, contentTotal = 0;
  for (const std::string& name : pack.names) {
    auto content = pack.content.find(name);
    // An entry with no content shows "missing" and adds nothing to the content total.
    const std::string contentSize =
        content == pack.content.end() ? "missing" : std::to_string(content->second.size);
    std::printf("%s\t%s\t%u\t%s\n", name.c_str(),
                pack.method[name] == PACK_METHOD_LZMA ? "lzma" : "stored",
                pack.storedSize[name], contentSize.c_str());
    storedTotal += pack.storedSize[name];
    if (content != pack.content.end()) contentTotal += content->second.size;
  }
  std::printf("%zu entries\t\t%llu\t%llu\n", pack.names.size(),
              static_cast<unsigned long long>(storedTotal),
              static_cast<unsigned long long>(contentTotal));
  return complete ? 0 : fail(packPath + " is incomplete or malformed");
}

// Entry names come from whoever made the pack: only plain relative names are written out.
bool safeRelativeName(const fs::path& relative) {
  // This rejects empty names, absolute paths and names with a root name such as a drive letter.
  if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
  for (const fs::path& component : relative)
    if (component == ".." || component == ".") return false;
  return true;
}

int extract(const std::string& packPath, const std::string& folder) {
  PackContents pack;
  bool complete = readPack(packPath, pack);
  // A refused entry marks the result incomplete, but the remaining entries are still written.
  for (const auto& [name, content] : pack.content) {
    std::string generic = name;
    // Stored names use backslashes, so they are turned into forward slashes before being split
    // into path components; "art\\a.png" becomes art/a.png.
    std::replace(generic.begin(), generic.end(), '\\', '/');
    const fs::path relative(generic);
    if (!safeRelativeName(relative)) {
      std::fprintf(stderr, "quill-pack: refusing to write entry %s outside %s\n", name.c_str(),
                   folder.c_str());
      complete = false;
      continue;
    }
    const fs::path target = fs::path(folder) / relative;
    std::error_code code;
    // Any error here is ignored, because a missing folder shows up when the file is opened or
    // written.
    fs::create_directories(target.parent_path(), code);
    std::ofstream out(target, std::ios::binary);
    // The first failed write stops the whole extraction with exit code 1.
    if (!out.write(reinterpret_cast<const char*>(content.data()), content.size))
      return fail("cannot write " + target.string());
  }
  return complete ? 0 : fail(packPath + " is incomplete or malformed");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage();
  const std::string& command = args[0];
  if (command == "create" && args.size() >= 3) {
    bool gzip = false, store = false;
    std::vector<std::string> excluded;
    // Options start after FOLDER and PACK, and an unknown option or an `--exclude` with no value
    // prints the usage.
    for (size_t i = 3; i < args.size(); ++i) {
      if (args[i] == "--gzip") gzip = true;
      else if (args[i] == "--store") store = true;
      else if (args[i] == "--exclude" && i + 1 < args.size()) excluded.push_back(args[++i]);
      else return usage();
    }
    return create(args[1], args[2], gzip, store, excluded);
  }
  // `list` and `extract` accept only their exact argument counts, and anything else falls through
  // to the usage.
  if (command == "list" && args.size() == 2) return list(args[1]);
  if (command == "extract" && args.size() == 3) return extract(args[1], args[2]);
  return usage();
}
