// The counter cells of natively made objects (see rw_smart_pointer.h).
#include <cstdint>
#include <deque>

#include "store/rw_smart_pointer.h"

int32_t* newCounterCell() {
  static auto* cells = new std::deque<int32_t>;
  cells->push_back(0);
  return &cells->back();
}
