// Backslash and letter-case translation of demo file names.  See files.h.
#include "platform/shell/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace shell {

namespace {

// Any successful stat counts, whether the path names a file or a folder.
bool exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// The first entry of `folder`, in name order, that equals `component` ignoring case.
std::string findIgnoringCase(const std::string& folder, const std::string& component) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::vector<std::string> matches;
  while (dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, component.c_str()) == 0) matches.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  if (matches.empty()) return {};
  // readdir's order is unspecified, so the byte-wise smallest of the matching names is returned to
  // keep the result the same on every run.
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::string resolvePath(const std::string& name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  // A name that already exists once backslashes become '/' skips the walk entirely.
  if (path.empty() || exists(path)) return path;

  const bool absolute = path[0] == '/';
  std::string resolved = absolute ? "/" : "";
  bool matching = true;  // once a component matches nothing, the rest is kept as written
  // start runs up to path.size() inclusive, so a trailing '/' yields a final empty component, and
  // empty components are kept as written. Example: if only lower case exists on disk,
  // Data/Tex/Logo.PNG resolves to data/, then data/tex/, then data/tex/logo.png.
  for (size_t start = absolute ? 1 : 0; start <= path.size();) {
    size_t end = std::min(path.find('/', start), path.size());
    const std::string component = path.substr(start, end - start);
    std::string next = resolved + component;
    // A component is searched for only when the spelling so far does not exist. The folder
    // searched is the resolved prefix, trailing '/' included.
    if (matching && !component.empty() && !exists(next)) {
      const std::string found = findIgnoringCase(resolved.empty() ? "." : resolved, component);
      if (found.empty()) {
        matching = false;
      } else {
        next = resolved + found;
      }
    }
    resolved = next;
    if (end < path.size()) resolved += '/';
    start = end + 1;
  }
  return resolved;
}

std::FILE* openFile(const std::string& name, const char* mode) {
  return std::fopen(resolvePath(name).c_str(), mode);
}

int SetCurrentDirectoryA(const char* path) {
  if (!path) return 0;
  // chdir's 0 for success maps to 1, and any failure maps to 0.
  return ::chdir(resolvePath(path).c_str()) == 0 ? 1 : 0;
}

}  // namespace shell
