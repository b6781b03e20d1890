// The containment rule for files scripts write (see script_file_path.h).
#include "scriptlib/script_file_path.h"

#include <cctype>

#include "platform/shell/files.h"

std::string scriptOutputPath(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return {};
  // Rejects a name that starts with a drive prefix, such as "C:x".
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') {
    return {};
  }
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    // Each component is compared whole, so "a/../b" is refused while "a..b" passes. Letting start
    // run to one past the end also checks the last component.
    if (name.compare(start, end - start, "..") == 0) return {};
    start = end + 1;
  }
  return shell::resolvePath(name);
}
