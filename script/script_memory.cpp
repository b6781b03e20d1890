// The engine's allocations with a size header, counted against the budget (see script_memory.h).
#include "script/script_memory.h"

#include <angelscript.h>

#include <cstdlib>
#include <new>

namespace {

// Large enough to keep the alignment malloc gives.
constexpr size_t kHeader = alignof(std::max_align_t);

size_t budget = kDefaultScriptMemoryBudget;
size_t inUse = 0;  // the main thread is the only one that runs scripts
bool exceeded = false;

void* allocate(size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (!block) return nullptr;
  *reinterpret_cast<size_t*>(block) = size;
  inUse += size;
  if (inUse > budget && !exceeded) {
    // The allocation itself is served: the engine does not expect a null here; the call it
    // belongs to stops at its next instruction.
    if (asIScriptContext* context = asGetActiveContext()) {
      exceeded = true;
      context->Abort();
    }
  }
  return block + kHeader;
}

void release(void* memory) {
  if (!memory) return;
  unsigned char* block = static_cast<unsigned char*>(memory) - kHeader;
  inUse -= *reinterpret_cast<size_t*>(block);
  std::free(block);
}

}  // namespace

void installScriptMemoryHooks() {
  static const bool installed = [] {
    asSetGlobalMemoryFunctions(allocate, release);
    return true;
  }();
  (void)installed;
}

void setScriptMemoryBudget(size_t bytes) { budget = bytes; }
size_t scriptMemoryBudget() { return budget; }
size_t scriptMemoryInUse() { return inUse; }

bool scriptMemoryExceeded() {
  const bool was = exceeded;
  exceeded = false;
  return was;
}
