// Preparing an example demo for its process test (see example_demo.h).
#include "tests/app/example_demo.h"

#include <cstdlib>

#include "tests/app/player_process.h"

namespace fs = std::filesystem;

// The constructor reads QUILL_SOURCE_DIR first. Without it, only `error` is set and every path
// stays empty, so each later runCommand returns false at once.
ExampleDemo::ExampleDemo(const std::string& example, const std::string& runName,
                         const std::vector<std::string>& files, const std::string& subfolder) {
  const char* sourceDir = std::getenv("QUILL_SOURCE_DIR");
  if (sourceDir == nullptr) {
    error = "QUILL_SOURCE_DIR is not set (ctest sets it)";
    return;
  }
  sourceRoot = sourceDir;
  source = sourceRoot / "demos" / "examples" / example;
  root = freshFolder(runName);
  folder = subfolder.empty() ? root : root / subfolder;
  fs::create_directories(folder);
  if (!files.empty()) {
    // With an explicit list, each name is copied from the example's top folder.
    // std::filesystem::copy_file throws if a name is missing there or already exists in the
    // destination.
    for (const std::string& name : files) fs::copy_file(source / name, folder / name);
    return;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
    // Without a list, every regular file whose name does not start with a dot is copied.
    // Subfolders are not entered.
    if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
      fs::copy_file(entry.path(), folder / entry.path().filename());
    }
  }
}

bool ExampleDemo::runCommand(const std::string& commandLine, const std::string& what) {
  // A step is skipped once an earlier one failed, so `error` keeps the first failure.
  if (!error.empty()) return false;
  // Only standard output is discarded, so the command's standard error still reaches the test log.
  // Any nonzero status from std::system counts as failure.
  if (std::system((commandLine + " >/dev/null").c_str()) == 0) return true;
  error = what + " failed";
  return false;
}

bool ExampleDemo::runPython(const fs::path& script) {
  return runCommand("python3 " + shellQuoted(script.string()) + " " +
                        shellQuoted(folder.string()),
                    script.filename().string());
}

fs::path ExampleDemo::showcasePictures() const {
  return sourceRoot / "demos" / "showcase" / "tools" / "make_assets.py";
}
