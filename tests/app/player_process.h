// Runs the `quill` executable as a child process in a folder of its own, headless and without
// message boxes, and collects its exit code and everything it printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct PlayerRun {
  int exitCode = -1000;
  std::string output;  // standard output and standard error together
};

// The shell command that runs `quill` in `folder` without message boxes or a sound card;
// the display is the caller's.
std::string playerCommand(const std::filesystem::path& folder, const std::vector<std::string>& arguments);

PlayerRun runPlayerProcess(const std::filesystem::path& folder, const std::vector<std::string>& arguments);

// `text` as one argument of a shell command line.
std::string shellQuoted(const std::string& text);

// A fresh, empty folder for one test under the test's working directory.
std::filesystem::path freshFolder(const std::string& name);

void writeFile(const std::filesystem::path& path, const std::string& text);
void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::filesystem::path& path);
