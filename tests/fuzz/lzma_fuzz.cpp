// Fuzzes the decoder of LZMA entry blocks (header and raw LZMA1 stream) on its own, where
// the fuzzer reaches deep into the stream without first finding the pack's framing.
#include <cstdint>
#include <string>

#include "store/pack_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PackBuffer content;
  bool malformed = false;
  std::string error;
  if (decodeLzmaEntry(data, size, content, malformed, error) && content.size > 0) {
    volatile uint8_t last = content.data()[content.size - 1];
    (void)last;
  }
  return 0;
}
