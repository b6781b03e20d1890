// Fuzzes the pack reader with whole files: the bytes go to a real (memory-backed) file and
// through the same gzip-transparent reading, directory walk, unscrambling and LZMA decoding
// as demo.dat.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "store/pack_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A disk file rewritten thousands of times a second spends the run in the file system.
  static const int file = memfd_create("quill-pack-fuzz", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(file);
  if (file < 0 || ftruncate(file, 0) != 0 ||
      pwrite(file, data, size, 0) != static_cast<ssize_t>(size))
    return 0;
  PackContents contents;
  readPack(path, contents);
  for (const auto& [name, content] : contents.content) {
    volatile uint8_t last = content.data()[content.size - 1];
    (void)last;
  }
  return 0;
}
