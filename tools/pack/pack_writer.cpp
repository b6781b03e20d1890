// Writing packs: folder listing, per-entry LZMA1 through liblzma, scrambling, directory, and
// plain or gzip output through zlib.
#include "tools/pack/pack_writer.h"

#include <fnmatch.h>

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "store/pack_reader.h"

namespace fs = std::filesystem;

namespace {

// Little-endian: 0x01020304 is appended as 04 03 02 01.
void putUint32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  std::error_code code;
  const uintmax_t size = fs::file_size(path, code);
  if (!file || code) {
    error = "cannot read " + path;
    return false;
  }
  // Block sizes go into the directory as 32-bit values, so larger files cannot be recorded.
  if (size > std::numeric_limits<uint32_t>::max()) {
    error = path + " is larger than 4 GiB";
    return false;
  }
  bytes.resize(size);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

bool checkName(const std::string& name, std::string& error) {
  // Names are stored NUL-terminated in the directory, so an embedded NUL would split them.
  if (name.empty() || name.size() > PACK_MAX_NAME_LENGTH || name.find('\0') != std::string::npos) {
    error = "entry name \"" + name + "\" must have 1 to 2047 characters";
    return false;
  }
  // The reader recognises compressed entries by this mark, so a stored name must not carry it.
  if (name.find(PACK_LZMA_MARK) != std::string::npos) {
    error = "entry name \"" + name + "\" contains .7ztmp, which marks compressed entries";
    return false;
  }
  return true;
}

// These deleters let `unique_ptr` close the spool and the output on every early return.
struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
struct GzClose {
  void operator()(gzFile_s* file) const { gzclose(file); }
};

bool gzWriteAll(gzFile file, const uint8_t* data, size_t size) {
  while (size > 0) {
    // `gzwrite` takes an unsigned length and returns an int, so data goes in chunks of at most 1
    // GiB.
    const unsigned chunk = static_cast<unsigned>(std::min<size_t>(size, 1u << 30));
    if (gzwrite(file, data, chunk) != static_cast<int>(chunk)) return false;
    data += chunk;
    size -= chunk;
  }
  return true;
}

// Tries each folder prefix and then the whole name: "art/raw/a.psd" tests "art", "art/raw" and
// "art/raw/a.psd". With flags 0, `*` also matches '/'.
bool isExcluded(const std::string& relative, const std::vector<std::string>& excluded) {
  for (const std::string& glob : excluded) {
    // The name itself, or any folder it lies in.
    for (size_t end = relative.find('/'); ; end = relative.find('/', end + 1)) {
      const std::string part = end == std::string::npos ? relative : relative.substr(0, end);
      if (fnmatch(glob.c_str(), part.c_str(), 0) == 0) return true;
      if (end == std::string::npos) break;
    }
  }
  return false;
}

}  // namespace

std::vector<PackSource> collectFolder(const std::string& folder, const std::string& skipped,
                                      std::vector<std::string>& skippedEmpty,
                                      const std::vector<std::string>& excluded) {
  std::vector<PackSource> sources;
  std::error_code code;
  // `weakly_canonical` also accepts a pack path that does not exist yet, so the comparison works
  // before the first write.
  const fs::path skippedPath = skipped.empty() ? fs::path() : fs::weakly_canonical(skipped, code);
  // An iteration error ends the walk quietly, and the files gathered so far are returned.
  for (fs::recursive_directory_iterator it(folder, code), end; !code && it != end;
       it.increment(code)) {
    if (!it->is_regular_file()) continue;
    if (!skippedPath.empty() && fs::weakly_canonical(it->path(), code) == skippedPath) continue;
    // Globs are matched against the forward-slash form, and the stored name then gets backslashes.
    std::string name = fs::relative(it->path(), folder).generic_string();
    if (isExcluded(name, excluded)) continue;
    std::replace(name.begin(), name.end(), '/', '\\');
    if (it->file_size() == 0) {
      skippedEmpty.push_back(name);
      continue;
    }
    sources.push_back({name, it->path().string()});
  }
  // The sort is by byte order of the backslash name, so the pack order does not depend on the
  // order the folder is walked.
  std::sort(sources.begin(), sources.end(),
            [](const PackSource& a, const PackSource& b) { return a.name < b.name; });
  return sources;
}

bool encodeLzmaEntry(const uint8_t* content, size_t size, const PackWriteOptions& options,
                     std::vector<uint8_t>& block) {
  // Content of at most the header size plus one byte cannot yield a smaller block.
  if (size <= PACK_LZMA_HEADER_SIZE + 1) return false;
  lzma_options_lzma lzma{};
  // `lzma_lzma_preset` returns true for a preset it rejects.
  if (lzma_lzma_preset(&lzma, options.preset)) return false;
  lzma.lc = options.lc;
  lzma.lp = options.lp;
  lzma.pb = options.pb;
  // A dictionary larger than the content buys nothing and costs the encoder memory.
  lzma.dict_size = std::clamp<uint32_t>(static_cast<uint32_t>(size), LZMA_DICT_SIZE_MIN,
                                        lzma.dict_size);
  const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &lzma}, {LZMA_VLI_UNKNOWN, nullptr}};

  // The buffer holds size − 1 bytes and the stream starts after the header. A stream that does not
  // fit makes the encoder fail, so any block that is kept is smaller than the content.
  block.assign(size - 1, 0);
  size_t packed = PACK_LZMA_HEADER_SIZE;
  // Output that does not fit in fewer bytes than the content is not worth keeping.
  if (lzma_raw_buffer_encode(filters, nullptr, content, size, block.data(), &packed,
                             block.size()) != LZMA_OK)
    return false;
  block.resize(packed);
  std::vector<uint8_t> header;
  // The header holds five little-endian words: stream length, original size, lc, lp and pb. It is
  // copied over the space reserved at the start of the block.
  putUint32(header, static_cast<uint32_t>(packed - PACK_LZMA_HEADER_SIZE));
  putUint32(header, static_cast<uint32_t>(size));
  putUint32(header, options.lc);
  putUint32(header, options.lp);
  putUint32(header, options.pb);
  std::copy(header.begin(), header.end(), block.begin());
  return true;
}

bool writePack(const std::vector<PackSource>& sources, const std::string& packPath,
               const PackWriteOptions& options, std::string& error) {
  // The directory must come before the data but needs every block's size, so the blocks wait in a
  // temporary file until all entries are done.
  std::unique_ptr<std::FILE, FileClose> spool(std::tmpfile());
  if (!spool) {
    error = "cannot create a temporary file";
    return false;
  }
  std::vector<uint8_t> directory;
  uint64_t bytesDone = 0;
  for (size_t index = 0; index < sources.size(); ++index) {
    const PackSource& source = sources[index];
    std::vector<uint8_t> content, block;
    if (!checkName(source.name, error) || !readWholeFile(source.hostPath, content, error))
      return false;
    const uint64_t contentSize = content.size();
    std::string storedName = source.name;
    // When LZMA is off, fails or saves nothing, the raw bytes are stored under the plain name.
    if (options.lzma && encodeLzmaEntry(content.data(), content.size(), options, block)) {
      storedName += PACK_LZMA_MARK;
    } else {
      block = std::move(content);
    }
    // Every block is scrambled, whether it is compressed or stored.
    scrambleBlock(block.data(), block.size());
    if (std::fwrite(block.data(), 1, block.size(), spool.get()) != block.size()) {
      error = "cannot write the temporary file";
      return false;
    }
    directory.insert(directory.end(), storedName.begin(), storedName.end());
    directory.push_back(0);
    // Each directory entry is the stored name, a NUL and the scrambled block's size.
    putUint32(directory, static_cast<uint32_t>(block.size()));
    bytesDone += contentSize;
    if (options.progress) options.progress(index + 1, bytesDone);
  }
  if (directory.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    error = "the directory is larger than 2 GiB";
    return false;
  }

  // The header stays unscrambled, and the directory is scrambled only after its size has been
  // recorded.
  std::vector<uint8_t> header;
  putUint32(header, PACK_MAGIC);
  putUint32(header, static_cast<uint32_t>(sources.size()));
  putUint32(header, static_cast<uint32_t>(directory.size()));
  scrambleBlock(directory.data(), directory.size());

  // 'T' writes the bytes as they stand through the same interface.
  const std::string mode = options.gzip ? "wb" + std::to_string(options.gzipLevel) : "wbT";
  std::unique_ptr<gzFile_s, GzClose> out(gzopen(packPath.c_str(), mode.c_str()));
  if (!out) {
    error = "cannot create " + packPath;
    return false;
  }
  bool written = gzWriteAll(out.get(), header.data(), header.size()) &&
                 gzWriteAll(out.get(), directory.data(), directory.size());
  std::rewind(spool.get());
  std::vector<uint8_t> chunk(1 << 20);
  size_t got = 0;
  while (written && (got = std::fread(chunk.data(), 1, chunk.size(), spool.get())) > 0)
    written = gzWriteAll(out.get(), chunk.data(), got);
  // `release` hands the file to `gzclose` alone, and its result is checked even after an earlier
  // failure.
  written = gzclose(out.release()) == Z_OK && written;
  if (!written) {
    error = "cannot write " + packPath;
    // A partly written pack is deleted so that no truncated file is left behind.
    std::remove(packPath.c_str());
    return false;
  }
  return true;
}
