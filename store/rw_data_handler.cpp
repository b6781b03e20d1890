// The handlers of plain bytes: exact copies and zero-terminated text buffers.
#include "store/rw_data_handler.h"

#include <cstring>

namespace {

char* exactCopy(const void* data, uint32_t size) {
  char* copy = new char[size];
  if (size) std::memcpy(copy, data, size);
  return copy;
}

// Scripts append to loaded texts in place, so small texts get a 64 KiB buffer and large ones
// twice their size.
constexpr uint32_t TEXT_BUFFER_MINIMUM = 65536;

}  // namespace

bool RwDataHandler_Raw::load(const void* bytes, uint32_t byteCount, void*& object, std::string&) {
  data = exactCopy(bytes, byteCount);
  size = byteCount;
  object = data;
  return true;
}

bool RwDataHandler_Raw::toBytes(const void* object, uint32_t byteCount, void*& outData,
                                uint32_t& outSize, std::string&) {
  data = exactCopy(object, byteCount);
  size = byteCount;
  outData = data;
  outSize = byteCount;
  return true;
}

bool RwDataHandler_Text::load(const void* data, uint32_t size, void*& object, std::string&) {
  const uint64_t capacity =
      size >= TEXT_BUFFER_MINIMUM ? uint64_t{2} * size : uint64_t{TEXT_BUFFER_MINIMUM};
  char* text = new char[capacity];
  if (size) std::memcpy(text, data, size);
  text[size] = '\0';
  object = text;
  return true;
}

bool RwDataHandler_Text::toBytes(const void* object, uint32_t, void*& outData, uint32_t& outSize,
                                 std::string&) {
  const char* text = static_cast<const char*>(object);
  const size_t length = std::strlen(text);
  outData = exactCopy(text, static_cast<uint32_t>(length));
  outSize = static_cast<uint32_t>(length);
  return true;
}

bool RwDataHandler_SoundWav::load(const void* data, uint32_t size, void*& object, std::string&) {
  object = exactCopy(data, size);
  return true;
}

