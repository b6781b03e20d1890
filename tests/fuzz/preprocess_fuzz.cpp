// Feeds arbitrary bytes to the scriplet preprocessor with every combination of its two settings
// (the first byte chooses them).  The preprocessor must neither crash nor touch memory outside
// its strings, and on failure must leave the source as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "script/preprocess.h"
#include "script/script_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static ScriptManager manager(std::span<const ScriptRegistration>{});
  manager.assertsEnabled = data[0] & 1;
  manager.traceEnabled = data[0] & 2;
  const std::string name = data[0] & 4 ? "demo\\sub\\scene" : "scene";

  const std::string original(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string source = original;
  Scriplet scriplet;
  std::string errorLog;
  const bool failed = preprocessScript(source, name, manager, scriplet, errorLog);
  if (failed && source != original) std::abort();
  return 0;
}
