// The shared random generator (see shared_random.h).
#include "scriptlib/shared_random.h"

namespace {
uint32_t state = 1;
}

void seedSharedRandom(uint32_t seed) { state = seed; }

int32_t nextSharedRandom() {
  state = state * 214013u + 2531011u;
  return static_cast<int32_t>((state >> 16) & 0x7FFF);
}
