// Fuzzes the reader of the authoring mode's command file (--dev-script): any bytes give either
// commands in order of time or an error naming a line, never both.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dev/dev_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const DevScript script = parseDevScript(std::string(reinterpret_cast<const char*>(data), size), "cmds");
  if (!script.error.empty() && !script.commands.empty()) __builtin_trap();
  double previous = 0.0;
  for (const DevCommand& command : script.commands) {
    if (!(command.at >= previous) || command.line < 1) __builtin_trap();
    previous = command.at;
  }
  return 0;
}
