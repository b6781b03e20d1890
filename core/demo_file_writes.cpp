// The list of files a demo wrote (see demo_file_writes.h).
#include "core/demo_file_writes.h"

namespace {

// Never destroyed: a write may be noted by a scene torn down at exit.
std::vector<DemoFileWrite>& writes() {
  static auto& list = *new std::vector<DemoFileWrite>;
  return list;
}

}  // namespace

void noteDemoFileWrite(const std::string& name, bool written) { writes().push_back({name, written}); }

const std::vector<DemoFileWrite>& demoFileWrites() { return writes(); }
