// Reading a pack file ("demo.dat") into memory: the format's constants, the scrambling of
// its blocks, the decoding of LZMA entries, and `readPack`, which fills PackContents with
// every entry's content in one pass.
//
// Layout (little-endian; docs/pack-format.md has it byte by byte): magic, entryCount,
// directorySize, the scrambled directory of (zero-terminated name, uint32 storedSize)
// records, then each entry's scrambled block of storedSize bytes in directory order.  A
// stored name containing ".7ztmp" is an LZMA entry named by the text before it, whose block
// is a 20-byte header (packedSize, unpackedSize, lc, lp, pb) and a raw LZMA1 stream.  The
// whole file may be gzip-compressed.
//
// Packs come from strangers: a record or block that breaks the format stops the reading
// there (earlier entries are kept), and an entry that fails to decode is left out; each
// problem is written to standard error.  Nothing is read or written out of bounds whatever
// the bytes.  Use: `PackContents pack; readPack("demo.dat", pack);` then look names up in
// `pack.content`.  Not here: caching and handles (RwDatabasePackedFile), writing packs
// (tools/pack).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr uint32_t PACK_MAGIC = 0xA488BDCC;
// The two fixed bytes of the scrambling: restoring byte i of a block is
// ((b ^ PACK_SCRAMBLE_KEY) - i - PACK_SCRAMBLE_OFFSET) mod 256.
constexpr uint8_t PACK_SCRAMBLE_KEY = 0xA7;
constexpr uint8_t PACK_SCRAMBLE_OFFSET = 0x3D;
constexpr size_t PACK_MAX_NAME_LENGTH = 2047;
constexpr const char* PACK_LZMA_MARK = ".7ztmp";
constexpr size_t PACK_LZMA_HEADER_SIZE = 20;

enum PackMethod : uint8_t { PACK_METHOD_STORED = 0, PACK_METHOD_LZMA = 7 };

void scrambleBlock(uint8_t* block, size_t size);
void unscrambleBlock(uint8_t* block, size_t size);

// A heap buffer of bytes that may be grown while a block of unknown real length is read.
struct PackBuffer {
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, Free> bytes;
  uint32_t size = 0;

  const uint8_t* data() const { return bytes.get(); }
};

// Decodes an unscrambled LZMA entry block into `content` (exactly unpackedSize bytes).
// False with a reason in `error` when the header is malformed (`malformed` set: the block
// does not follow the format) or the stream does not decode to unpackedSize bytes.
bool decodeLzmaEntry(const uint8_t* block, size_t blockSize, PackBuffer& content, bool& malformed,
                     std::string& error);

struct PackContents {
  std::vector<std::string> names;  // directory order
  std::map<std::string, PackMethod> method;
  std::map<std::string, uint32_t> storedSize;
  std::map<std::string, PackBuffer> content;  // its size is the content size
  bool read = false;
};

// True when `path` opens through the gzip-transparent reader and starts with PACK_MAGIC.
bool hasPackMagic(const std::string& path);

// Reads the whole pack at `path` into `contents`; false when anything was missing, malformed
// or failed to decode (what could be read is kept).
bool readPack(const std::string& path, PackContents& contents);
