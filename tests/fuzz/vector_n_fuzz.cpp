// Fuzzes vectorN with outside data: the text of a vector file read into an array of a
// fuzzer-chosen size, then a fuzzer-chosen series of element operations on the own array and
// on a view, which must never reach outside either (the sanitizers watch).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "scriptlib/math_types.h"

namespace {

int32_t nextInt(const uint8_t*& data, size_t& size) {
  int32_t value = 0;
  const size_t n = size < sizeof value ? size : sizeof value;
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

void operate(vectorN& v, const uint8_t*& data, size_t& size) {
  while (size > 0) {
    const uint8_t operation = *data++;
    --size;
    const int32_t a = nextInt(data, size), b = nextInt(data, size), c = nextInt(data, size);
    vector3 out(0, 0, 0);
    switch (operation % 8) {
      case 0: v.set(a, 1.0f); break;
      case 1: (void)v.get(a); break;
      case 2: v.set3(a, 1.0f, 2.0f, 3.0f); break;
      case 3: v.set4(a, 1.0f, 2.0f, 3.0f, 4.0f); break;
      case 4: v.getVector3(a, out); break;
      case 5: v.copyN(a, b, c); break;
      case 6: v.push_back(1.0f); break;
      default: (void)v.size(); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int count = data[0];
  const size_t textLength = data[1] < size - 2 ? data[1] : size - 2;
  const std::string text(reinterpret_cast<const char*>(data + 2), textLength);
  data += 2 + textLength;
  size -= 2 + textLength;

  vectorN own(count);
  own.readFromText(text.c_str());
  const uint8_t* ownData = data;
  size_t ownSize = size;
  operate(own, ownData, ownSize);

  std::vector<float> viewed(static_cast<size_t>(count % 7));
  vectorN view;
  view.view(viewed.data(), static_cast<int>(viewed.size()));
  operate(view, data, size);
  return 0;
}
