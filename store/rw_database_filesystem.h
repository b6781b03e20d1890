// The folder store: serves loads from loose files relative to the process's current
// directory (the demo folder in folder mode).
//
// A file is cached under a key derived from its name: the current directory's text is cut
// off the front, `currentScriptFolder` is put in front, and the first "..\" with everything
// before it is dropped; the file itself is always opened with the name as given, through the
// shell's translation of backslashes and letter case, and only when it lies inside the demo's
// folder (core/demo_folder.h): an absolute name, one that leaves the folder, or a link to a file
// outside it reads as missing, with a warning.  Use: construct, publish as
// `activeStore`, call `load`.
#pragma once

#include <cstdint>
#include <string>

#include "store/rw_database.h"
#include "store/rw_database_cache.h"

class RwDatabaseFilesystem : public RwDatabase {
 public:
  bool isLoaded(const std::string& name) override;
  bool load(const std::string& name, RwDataHandler& handler, RwSmartPointerAbstract& handle,
            uint32_t flags, std::string& missing) override;
  uint32_t getSize(const std::string& name) override;
  bool purge() override;

  // Rebuilds in place every cached object read from `path` (a host path as readableDemoPath
  // gives it) while reloaders are kept: the file is read again, built by a handler with the
  // options of the first build, and put in the place of the old object, so every handle to it
  // sees the new one.  An object that cannot be built leaves the old one, and `problems` gets
  // the handler's text (or a line naming the file).  Returns how many objects were replaced.
  int reloadFile(const std::string& path, std::string& problems);

  // While true, loads remember how they built each shared object, for reloadFile.
  bool keepReloaders = false;

  // The cache key of `name` with the process's current directory `currentDirectory`.
  static std::string cacheKey(const std::string& name, const std::string& currentDirectory);

 private:
  RwDatabaseCache cache;
};
