// Fuzzes the demo description reader: the input is written as main.demo (and as inc.demo, so
// that includes, including recursive ones, are read too) in a temporary demo folder, and loaded
// with Demo::load.  Scriplet files are absent, so no script is compiled: inputs that name one of
// the two description files, or any path with a separator, as a scriplet are skipped, since
// compiling a description as a script ends the process by design.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "core/process_state.h"
#include "script/script_manager.h"
#include "store/rw_database_filesystem.h"
#include "timeline/demo.h"

namespace {

struct DemoFolder {
  DemoFolder() {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("quill_demo_description_fuzz_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    activeStore = &store;
  }

  RwDatabaseFilesystem store;
  ScriptManager manager{std::span<const ScriptRegistration>{}};
};

bool namesADescriptionAsScriplet(std::string_view text) {
  if (text.find('/') != std::string_view::npos || text.find('\\') != std::string_view::npos) {
    return true;
  }
  for (std::string_view name : {"main.demo", "inc.demo"}) {
    for (size_t at = text.find(name); at != std::string_view::npos;
         at = text.find(name, at + 1)) {
      if (at < 8 || text.substr(at - 8, 8) != "INCLUDE:") return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DemoFolder folder;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (namesADescriptionAsScriplet(text)) return -1;
  for (const char* name : {"main.demo", "inc.demo"}) {
    std::ofstream(name, std::ios::binary).write(text.data(), static_cast<std::streamsize>(size));
  }
  folder.store.purge();
  folder.manager.storedExterns.clear();
  Demo demo(&folder.manager);
  demo.load("main.demo", "", nullptr);
  return 0;
}
