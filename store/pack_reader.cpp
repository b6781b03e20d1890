// Reading a pack: gzip-transparent input through zlib, unscrambling, the directory walk, and
// raw LZMA1 decoding through liblzma.
#include "store/pack_reader.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <limits>
#include <thread>

#include "platform/shell/files.h"

namespace {

struct GzClose {
  void operator()(gzFile_s* file) const { gzclose(file); }
};
using GzFile = std::unique_ptr<gzFile_s, GzClose>;

GzFile openPackFile(const std::string& path) {
  GzFile file(gzopen(shell::resolvePath(path).c_str(), "rb"));
  if (file) gzbuffer(file.get(), 1 << 20);
  return file;
}

// Reads up to `count` bytes; the number read, short at the end of the data or on an error.
size_t readUpTo(gzFile file, uint8_t* into, size_t count) {
  size_t total = 0;
  while (total < count) {
    const unsigned chunk = static_cast<unsigned>(std::min<size_t>(count - total, 1u << 30));
    const int got = gzread(file, into + total, chunk);
    if (got <= 0) break;
    total += static_cast<size_t>(got);
  }
  return total;
}

bool readUint32(gzFile file, uint32_t& value) {
  uint8_t bytes[4];
  if (readUpTo(file, bytes, 4) != 4) return false;
  value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t{bytes[3]} << 24;
  return true;
}

uint32_t littleEndian32(const uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t{bytes[3]} << 24;
}

// A block's size comes from the stranger's directory and the real length of a gzip stream is
// unknown in advance, so the buffer grows with what actually arrives instead of trusting the
// size up front.  False when the data ends before `size` bytes.
constexpr size_t BLOCK_GROWTH_STEP = size_t{1} << 20;

// Grows `buffer`, whose first `filled` bytes are kept, toward `size` bytes: its new capacity,
// or 0 when memory ran out.
size_t growToward(PackBuffer& buffer, size_t filled, uint32_t size) {
  const size_t capacity = std::min<size_t>(size, filled + std::max(filled, BLOCK_GROWTH_STEP));
  auto* grown = static_cast<uint8_t*>(std::realloc(buffer.bytes.get(), capacity));
  if (!grown) return 0;
  buffer.bytes.release();
  buffer.bytes.reset(grown);
  return capacity;
}

bool readBlock(gzFile file, uint32_t size, PackBuffer& block) {
  block.bytes.reset();
  block.size = 0;
  size_t filled = 0;
  while (filled < size) {
    const size_t capacity = growToward(block, filled, size);
    if (capacity == 0) return false;
    const size_t got = readUpTo(file, block.bytes.get() + filled, capacity - filled);
    filled += got;
    if (filled < capacity) return false;
  }
  block.size = size;
  return true;
}

void warn(const std::string& path, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", path.c_str(), what.c_str());
}

// The best ratio LZMA reaches on any input stays far below this; a larger unpacked size is a
// lie that would only make us allocate memory for garbage.
constexpr uint64_t LZMA_MAX_EXPANSION = 16384;
constexpr uint64_t LZMA_EXPANSION_SLACK = 64;

}  // namespace

void scrambleBlock(uint8_t* block, size_t size) {
  for (size_t i = 0; i < size; ++i)
    block[i] = static_cast<uint8_t>((block[i] + i + PACK_SCRAMBLE_OFFSET) ^ PACK_SCRAMBLE_KEY);
}

void unscrambleBlock(uint8_t* block, size_t size) {
  for (size_t i = 0; i < size; ++i)
    block[i] = static_cast<uint8_t>((block[i] ^ PACK_SCRAMBLE_KEY) - i - PACK_SCRAMBLE_OFFSET);
}

namespace {

// Matches never reach back past what is decoded, so the dictionary need not hold more than
// unpackedSize bytes; it starts at most this large and grows only while a stream really decodes
// past it.
constexpr uint32_t LZMA_FIRST_DICTIONARY = uint32_t{1} << 24;
constexpr uint64_t LZMA_DICTIONARY_GROWTH = 16;

// One decoding of the raw stream with a dictionary of options.dict_size bytes into `content`,
// whose buffer grows with what really decodes rather than with the header's claim.  The bytes
// decoded; `result` is what liblzma last said.  No end marker is required: decoding stops as
// soon as unpackedSize bytes are out.
uint64_t decodeLzmaStream(const uint8_t* packed, uint32_t packedSize, uint32_t unpackedSize,
                          lzma_options_lzma options, PackBuffer& content, lzma_ret& result) {
  const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream stream = LZMA_STREAM_INIT;
  result = lzma_raw_decoder(&stream, filters);
  if (result != LZMA_OK) return 0;
  stream.next_in = packed;
  stream.avail_in = packedSize;
  size_t capacity = 0;
  while (result == LZMA_OK && stream.total_out < unpackedSize) {
    if (stream.total_out == capacity) {
      capacity = growToward(content, capacity, unpackedSize);
      if (capacity == 0) {
        result = LZMA_MEM_ERROR;
        break;
      }
      stream.next_out = content.bytes.get() + stream.total_out;
      stream.avail_out = capacity - stream.total_out;
    }
    result = lzma_code(&stream, LZMA_FINISH);
  }
  const uint64_t decoded = stream.total_out;
  lzma_end(&stream);
  return decoded;
}

}  // namespace

bool decodeLzmaEntry(const uint8_t* block, size_t blockSize, PackBuffer& content, bool& malformed,
                     std::string& error) {
  malformed = true;
  content.bytes.reset();
  content.size = 0;
  if (blockSize < PACK_LZMA_HEADER_SIZE) {
    error = "LZMA block shorter than its header";
    return false;
  }
  const uint32_t packedSize = littleEndian32(block);
  const uint32_t unpackedSize = littleEndian32(block + 4);
  if (packedSize > blockSize - PACK_LZMA_HEADER_SIZE) {
    error = "LZMA packed size runs past its block";
    return false;
  }
  if (unpackedSize > (packedSize + LZMA_EXPANSION_SLACK) * LZMA_MAX_EXPANSION) {
    error = "LZMA unpacked size too large for its packed size";
    return false;
  }
  malformed = false;

  lzma_options_lzma options{};
  options.lc = littleEndian32(block + 8);
  options.lp = littleEndian32(block + 12);
  options.pb = littleEndian32(block + 16);
  uint32_t dictionary = std::clamp(unpackedSize, LZMA_DICT_SIZE_MIN, LZMA_FIRST_DICTIONARY);
  for (;;) {
    options.dict_size = dictionary;
    lzma_ret result = LZMA_OK;
    const uint64_t decoded = decodeLzmaStream(block + PACK_LZMA_HEADER_SIZE, packedSize,
                                              unpackedSize, options, content, result);
    if (result == LZMA_OPTIONS_ERROR || result == LZMA_PROG_ERROR) {
      error = "unsupported LZMA properties lc " + std::to_string(options.lc) + ", lp " +
              std::to_string(options.lp) + ", pb " + std::to_string(options.pb);
      break;
    }
    if (result == LZMA_MEM_ERROR) {
      error = "no memory to decode " + std::to_string(unpackedSize) + " bytes";
      break;
    }
    if (decoded == unpackedSize) {
      content.size = unpackedSize;
      return true;
    }
    // Only a match reaching past the dictionary calls for a larger one: a stream that ran dry,
    // ended early or failed inside its dictionary failed for good.
    if (result != LZMA_DATA_ERROR || decoded < dictionary || dictionary >= unpackedSize) {
      error = "LZMA stream decodes to " + std::to_string(decoded) + " of " +
              std::to_string(unpackedSize) + " bytes";
      break;
    }
    dictionary = static_cast<uint32_t>(
        std::min<uint64_t>(unpackedSize, dictionary * LZMA_DICTIONARY_GROWTH));
  }
  content.bytes.reset();
  return false;
}

bool hasPackMagic(const std::string& path) {
  GzFile file = openPackFile(path);
  uint32_t magic = 0;
  return file && readUint32(file.get(), magic) && magic == PACK_MAGIC;
}

namespace {

struct DirectoryRecord {
  std::string name;
  PackMethod method;
  uint32_t storedSize;
};

// Walks `entryCount` records of the unscrambled directory; stops at the first record that
// breaks the format.  False when it stopped early.
bool parseDirectory(const PackBuffer& directory, int32_t entryCount,
                    std::vector<DirectoryRecord>& records, std::string& error) {
  const uint8_t* bytes = directory.data();
  const size_t end = directory.size;
  size_t at = 0;
  for (int32_t index = 0; index < entryCount; ++index) {
    const size_t searchLength = std::min(end - at, PACK_MAX_NAME_LENGTH + 1);
    const void* terminator = searchLength ? std::memchr(bytes + at, 0, searchLength) : nullptr;
    if (!terminator) {
      error = "directory record " + std::to_string(index) +
              (searchLength > PACK_MAX_NAME_LENGTH ? ": name longer than 2047 characters"
                                                   : ": name runs past the directory");
      return false;
    }
    const size_t nameLength = static_cast<const uint8_t*>(terminator) - (bytes + at);
    std::string stored(reinterpret_cast<const char*>(bytes + at), nameLength);
    at += nameLength + 1;
    if (end - at < 4) {
      error = "directory record " + std::to_string(index) + ": size runs past the directory";
      return false;
    }
    const uint32_t storedSize = littleEndian32(bytes + at);
    at += 4;
    const size_t mark = stored.find(PACK_LZMA_MARK);
    const PackMethod method = mark == std::string::npos ? PACK_METHOD_STORED : PACK_METHOD_LZMA;
    if (mark != std::string::npos) stored.resize(mark);
    records.push_back({std::move(stored), method, storedSize});
  }
  return true;
}

struct DecodedEntry {
  PackBuffer content;
  bool decoded = true;
  bool malformed = false;
  std::string error;
};

DecodedEntry decodeEntry(PackMethod method, PackBuffer block) {
  DecodedEntry entry;
  if (method != PACK_METHOD_LZMA) {
    entry.content = std::move(block);
    return entry;
  }
  entry.decoded = decodeLzmaEntry(block.data(), block.size, entry.content, entry.malformed, entry.error);
  return entry;
}

// Entries read but not yet put into the contents, oldest first; at most one decoding per
// processor at a time, so the blocks held stay few.
class EntriesInFlight {
 public:
  EntriesInFlight(const std::string& path, PackContents& contents)
      : path_(path), contents_(contents), limit_(std::max(1u, std::thread::hardware_concurrency())) {}

  // False when an earlier entry stopped the reading.
  bool add(const DirectoryRecord& record, PackBuffer block) {
    if (pending_.size() >= limit_ && !finishOldest()) return false;
    // Stored entries need no work; an LZMA entry is decoded when finished if no thread can be
    // started.
    const std::launch policy = record.method == PACK_METHOD_LZMA
                                   ? std::launch::async | std::launch::deferred
                                   : std::launch::deferred;
    pending_.push_back({&record, std::async(policy, decodeEntry, record.method, std::move(block))});
    return true;
  }

  bool finishAll() {
    while (!pending_.empty())
      if (!finishOldest()) return false;
    return true;
  }

  // False when an entry was left out.
  bool complete() const { return complete_; }

 private:
  struct Pending {
    const DirectoryRecord* record;
    std::future<DecodedEntry> entry;
  };

  bool finishOldest() {
    const std::string& name = pending_.front().record->name;
    DecodedEntry entry = pending_.front().entry.get();
    pending_.pop_front();
    if (!entry.decoded) {
      if (entry.malformed) {
        warn(path_, name + ": " + entry.error + "; reading stops there");
        return false;
      }
      warn(path_, name + ": " + entry.error + "; the entry is left out");
      complete_ = false;
      return true;
    }
    // An empty entry is as unreadable as an empty file in a folder: it gets no content.
    if (entry.content.size == 0) {
      warn(path_, name + " is empty; the entry is left out");
      complete_ = false;
      return true;
    }
    contents_.content[name] = std::move(entry.content);
    return true;
  }

  const std::string& path_;
  PackContents& contents_;
  const size_t limit_;
  std::deque<Pending> pending_;
  bool complete_ = true;
};

}  // namespace

bool readPack(const std::string& path, PackContents& contents) {
  GzFile file = openPackFile(path);
  if (!file) {
    warn(path, "cannot be opened");
    return false;
  }
  uint32_t magic = 0, entryCount = 0, directorySize = 0;
  if (!readUint32(file.get(), magic) || magic != PACK_MAGIC) {
    warn(path, "not a pack (wrong magic)");
    return false;
  }
  if (!readUint32(file.get(), entryCount) || !readUint32(file.get(), directorySize)) {
    warn(path, "header ends early");
    return false;
  }
  if (directorySize > uint32_t{std::numeric_limits<int32_t>::max()}) {
    warn(path, "negative directory size");
    return false;
  }
  PackBuffer directory;
  if (!readBlock(file.get(), directorySize, directory)) {
    warn(path, "directory ends early");
    return false;
  }
  unscrambleBlock(directory.bytes.get(), directory.size);

  std::vector<DirectoryRecord> records;
  std::string error;
  bool complete = parseDirectory(directory, static_cast<int32_t>(entryCount), records, error);
  if (!complete) warn(path, error + "; reading stops there");
  directory.bytes.reset();

  for (const DirectoryRecord& record : records) {
    contents.names.push_back(record.name);
    contents.method[record.name] = record.method;
    contents.storedSize[record.name] = record.storedSize;
  }

  // LZMA entries decode on other threads while the next blocks are read; entries are finished
  // in directory order, so contents and messages are those of reading one entry at a time.
  EntriesInFlight inFlight(path, contents);
  for (const DirectoryRecord& record : records) {
    PackBuffer block;
    if (!readBlock(file.get(), record.storedSize, block)) {
      if (!inFlight.finishAll()) return false;
      warn(path, "data of " + record.name + " ends early; reading stops there");
      return false;
    }
    unscrambleBlock(block.bytes.get(), block.size);
    if (!inFlight.add(record, std::move(block))) return false;
  }
  if (!inFlight.finishAll()) return false;
  return complete && inFlight.complete();
}

