// The demo folder's confinement rules (see demo_folder.h).
#include "core/demo_folder.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/diagnostics.h"
#include "platform/shell/files.h"

namespace fs = std::filesystem;

namespace {

bool isAbsolute(const std::string& name) {
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
  return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

bool hasParentComponent(const std::string& name) {
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

// Whether `path` (relative to the current directory) lies inside it once every symbolic link
// and ".." is followed; a path that does not exist yet is judged by the part that does.
bool staysInside(const std::string& path) {
  std::error_code error;
  const fs::path root = fs::canonical(fs::current_path(error), error);
  if (error) return false;
  const fs::path target = fs::weakly_canonical(root / path, error);
  if (error) return false;
  const auto [rootEnd, targetAt] = std::mismatch(root.begin(), root.end(), target.begin(),
                                                 target.end());
  return rootEnd == root.end();
}

}  // namespace

std::string readableDemoPath(const std::string& name) {
  if (name.empty() || isAbsolute(name)) return {};
  const std::string path = shell::resolvePath(name);
  return staysInside(path) ? path : std::string();
}

std::string writableDemoPath(const std::string& name) {
  if (name.empty() || isAbsolute(name) || hasParentComponent(name)) return {};
  const std::string path = shell::resolvePath(name);
  return staysInside(path) ? path : std::string();
}

void refuseDemoPath(const std::string& name, const std::string& what) {
  Diagnostic diagnostic;
  diagnostic.severity = Severity::warning;
  diagnostic.file = name;
  diagnostic.text = what + " refused: the name leaves the demo's folder";
  reportDiagnostic(diagnostic);
}
