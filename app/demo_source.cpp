/*
 * Turns the command-line argument into where the demo loads from, splits a description path into
 * folder and file name, and maps a folder argument to its "main.demo".
 */
#include "app/demo_source.h"

#include <sys/stat.h>

DemoSource chooseDemoSource(const std::string& cmd) {
  if (cmd.find(".dat") != std::string::npos) return {true, cmd};
  if (cmd.empty()) return {true, "demo.dat"};
  return {false, {}};
}

DescriptionPath splitDescriptionPath(const std::string& cmd) {
  for (size_t i = cmd.size(); i-- > 1;) {
    if (cmd[i] == '\\' || cmd[i] == '/') return {cmd.substr(0, i), cmd.substr(i + 1)};
  }
  return {{}, cmd};
}

std::string demoPathArgument(const std::string& path) {
  struct stat info {};
  const bool folder = stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  if (!folder) return path;
  // A trailing slash is not doubled: "demos/" gives "demos/main.demo".
  return path + (path.ends_with('/') ? "" : "/") + "main.demo";
}
