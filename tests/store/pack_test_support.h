// Helpers that craft pack bytes record by record, so tests can build well-formed and broken
// packs alike, and gzip them.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/pack_reader.h"
#include "tools/pack/pack_writer.h"

namespace store_test {

inline std::string uint32Bytes(uint32_t value) {
  std::string out;
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
  return out;
}

inline std::string scrambled(std::string block) {
  scrambleBlock(reinterpret_cast<uint8_t*>(block.data()), block.size());
  return block;
}

// One directory record and its (unscrambled) block.
struct CraftedEntry {
  std::string storedName;
  std::string block;
};

inline std::string directoryOf(const std::vector<CraftedEntry>& entries) {
  std::string directory;
  for (const CraftedEntry& entry : entries)
    directory += entry.storedName + std::string(1, '\0') +
                 uint32Bytes(static_cast<uint32_t>(entry.block.size()));
  return directory;
}

// A pack with the given count and (unscrambled) directory, followed by `data` as it stands.
inline std::string packBytes(uint32_t entryCount, const std::string& directory,
                             const std::string& data) {
  return uint32Bytes(PACK_MAGIC) + uint32Bytes(entryCount) +
         uint32Bytes(static_cast<uint32_t>(directory.size())) + scrambled(directory) + data;
}

inline std::string packBytes(const std::vector<CraftedEntry>& entries) {
  std::string data;
  for (const CraftedEntry& entry : entries) data += scrambled(entry.block);
  return packBytes(static_cast<uint32_t>(entries.size()), directoryOf(entries), data);
}

// The block of an LZMA entry holding `content`, which must compress.
inline std::string lzmaBlock(const std::string& content) {
  std::vector<uint8_t> block;
  encodeLzmaEntry(reinterpret_cast<const uint8_t*>(content.data()), content.size(),
                  PackWriteOptions{}, block);
  return std::string(block.begin(), block.end());
}

// An LZMA entry header with the given fields, followed by `stream`.
inline std::string lzmaHeader(uint32_t packedSize, uint32_t unpackedSize, uint32_t lc,
                              uint32_t lp, uint32_t pb) {
  return uint32Bytes(packedSize) + uint32Bytes(unpackedSize) + uint32Bytes(lc) +
         uint32Bytes(lp) + uint32Bytes(pb);
}

inline std::string gzipped(const std::string& bytes) {
  z_stream stream{};
  deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Text that LZMA compresses well.
inline std::string compressibleText(size_t size) {
  std::string text;
  for (size_t i = 0; text.size() < size; ++i) text += "line " + std::to_string(i % 97) + "\n";
  text.resize(size);
  return text;
}

}  // namespace store_test
