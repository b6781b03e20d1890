// Loads the demo description the way the player does (which compiles every scene's scriplet)
// with the script host collecting failures instead of ending the process at the first one.
#include "app/script_interface.h"
#include "app/check_demo_scripts.h"

#include <sys/stat.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "app/demo_source.h"
#include "core/process_state.h"
#include "platform/shell/files.h"
#include "script/script_manager.h"
#include "store/rw_database_filesystem.h"
#include "store/rw_database_packed_file.h"
#include "timeline/demo.h"

namespace {

// True only for an existing directory; a failed stat, such as a missing path, counts as not a
// folder.
bool isFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int checkDemoScripts(const std::string& path) {
  std::string commandLine = path;
  // "show" and "show/" both become "show/main.demo"; any other path is passed on as written.
  if (isFolder(path)) commandLine = path + (path.ends_with('/') ? "" : "/") + "main.demo";

  RwDatabaseFilesystem folderStore;
  RwDatabasePackedFile packedStore;
  std::string descriptionName = "main.demo";
  const DemoSource source = chooseDemoSource(commandLine);
  if (source.packedMode) {
    if (!packedStore.open(source.packedPath)) {
      std::printf("Cannot read the packed file %s\n", source.packedPath.c_str());
      return 1;
    }
    activeStore = &packedStore;
  } else {
    activeStore = &folderStore;
    const DescriptionPath description = splitDescriptionPath(commandLine);
    // Changes the process's current directory, which stays changed after this returns.
    if (!description.directory.empty()) SetCurrentDirectoryA(description.directory.c_str());
    descriptionName = description.fileName;
  }

  std::vector<std::pair<std::string, std::string>> failures;
  ScriptManager manager(scriptInterface());
  manager.collectedCompileErrors = &failures;
  Demo demo(&manager);
  const bool loaded = demo.load(descriptionName, "", nullptr);
  // Cleared before the local stores go out of scope, so it never points at a destroyed store.
  activeStore = nullptr;

  // Compile failures are printed before the load result, so they appear even when loading the
  // description failed.
  for (const auto& [scriplet, messages] : failures) {
    std::printf("Error compiling scene (%s)\n%s\n", scriplet.c_str(), messages.c_str());
  }
  if (!loaded) {
    std::printf("Error loading demo\n");
    return 1;
  }
  std::printf("%zu scriplets compiled, %zu failed\n", manager.scriplets.size(), failures.size());
  // Exits 1 when any scriplet failed, even though the description loaded.
  return failures.empty() ? 0 : 1;
}
