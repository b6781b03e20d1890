// Writing pack files: the inverse of store/pack_reader.h, used by the quill-pack tool, the
// tests and the benchmark.
//
// Each entry's bytes are compressed with raw LZMA1 (lc, lp, pb and preset as chosen) and kept
// compressed only where that saves space; the name then gets the ".7ztmp" mark.  Blocks are
// scrambled, the directory is written before the data, and the whole file may go through
// gzip.  Entries are compressed one at a time into a spool file, so memory holds one entry.
//
// Use:
//   std::vector<PackSource> sources = collectFolder("demo");       // or build the list
//   std::string error;
//   if (!writePack(sources, "demo.dat", PackWriteOptions{}, error)) ... report error ...
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PackSource {
  std::string name;      // the entry's name: relative, backslash separators
  std::string hostPath;  // the file its bytes come from
};

struct PackWriteOptions {
  bool gzip = false;      // compress the whole file
  bool lzma = true;       // try LZMA1 per entry
  uint32_t lc = 3;
  uint32_t lp = 0;
  uint32_t pb = 2;
  uint32_t preset = 6;    // liblzma preset 0..9
  int gzipLevel = 6;
  // Called after each entry with the entries and bytes done so far.
  std::function<void(size_t entriesDone, uint64_t bytesDone)> progress;
};

// Every regular, non-empty file under `folder` (recursively, sorted by name), named relative
// to it with backslashes.  Files named in `skipped` are left out, and so is every file whose
// relative name (with forward slashes) or one of whose folders matches a glob of `excluded`
// ("tools", "tools/*", "*.psd"); `skippedEmpty` gets the names of empty files, which a store
// could not load.
std::vector<PackSource> collectFolder(const std::string& folder, const std::string& skipped,
                                      std::vector<std::string>& skippedEmpty,
                                      const std::vector<std::string>& excluded = {});

// Compresses `content` as the block of an LZMA entry (header and raw stream); false when that
// block would not be smaller than the content.
bool encodeLzmaEntry(const uint8_t* content, size_t size, const PackWriteOptions& options,
                     std::vector<uint8_t>& block);

// Writes the pack; false with a reason in `error` (a name that the format cannot hold, a file
// that cannot be read, an output that cannot be written).
bool writePack(const std::vector<PackSource>& sources, const std::string& packPath,
               const PackWriteOptions& options, std::string& error);
