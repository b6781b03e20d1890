// Backslash translation and case-insensitive lookup of data names.
#include "store/host_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool equalIgnoringCase(const std::string& a, const std::string& b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

// The entry of `folder` spelt like `component` but for letter case; the component itself when
// there is none, so that opening fails the ordinary way.
fs::path matchComponent(const fs::path& folder, const std::string& component) {
  std::error_code error;
  const fs::path exact = folder / component;
  if (fs::exists(exact, error)) return exact;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end;
       !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (equalIgnoringCase(entry, component)) return folder / entry;
  }
  return exact;
}

}  // namespace

std::string hostPathOf(const std::string& name) {
  std::string translated = name;
  std::replace(translated.begin(), translated.end(), '\\', '/');
  std::error_code error;
  if (translated.empty() || fs::exists(translated, error)) return translated;

  fs::path resolved;
  for (const fs::path& component : fs::path(translated)) {
    const std::string text = component.string();
    if (text.empty() || text == "/" || text == "." || text == "..") {
      resolved /= component;
    } else {
      resolved = matchComponent(resolved, text);
    }
  }
  return resolved.string();
}
