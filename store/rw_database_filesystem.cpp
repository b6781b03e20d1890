// The folder store: cache keys of loose file names, and loading whole files through a handler.
#include "store/rw_database_filesystem.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

#include "core/demo_folder.h"
#include "platform/shell/files.h"
#include "store/current_script_folder.h"

namespace {

std::string currentDirectory() {
  std::error_code error;
  std::string directory = std::filesystem::current_path(error).string();
  return error ? std::string() : directory;
}

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

// Opens `name` for binary reading and gives its size; false when it cannot be opened, is not
// a regular file (folders open for reading too, but hold no file's bytes), or is too large
// for the 32-bit sizes of the store.
bool openSized(const std::string& name, File& file, uint32_t& size) {
  file.reset(shell::openFile(name, "rb"));
  struct stat info;
  if (!file || fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode) ||
      fseeko(file.get(), 0, SEEK_END) != 0)
    return false;
  const off_t end = ftello(file.get());
  if (end < 0 || static_cast<uint64_t>(end) > std::numeric_limits<uint32_t>::max()) return false;
  size = static_cast<uint32_t>(end);
  return true;
}

}  // namespace

std::string RwDatabaseFilesystem::cacheKey(const std::string& name,
                                           const std::string& currentDirectory) {
  std::string key = name;
  bool directoryRemoved = false;
  if (!currentDirectory.empty()) {
    const size_t at = key.find(currentDirectory);
    if (at != std::string::npos) {
      key.erase(0, at + currentDirectory.size());
      directoryRemoved = true;
    }
  }
  if (directoryRemoved || key.compare(0, currentScriptFolder.size(), currentScriptFolder) != 0)
    key = currentScriptFolder + key;
  const size_t parent = key.find("..\\");
  if (parent != std::string::npos) key.erase(0, parent + 3);
  return key;
}

bool RwDatabaseFilesystem::isLoaded(const std::string& name) { return cache.contains(name); }

bool RwDatabaseFilesystem::load(const std::string& name, RwDataHandler& handler,
                                RwSmartPointerAbstract& handle, uint32_t flags,
                                std::string& missing) {
  const std::string key = cacheKey(name, currentDirectory());
  if (cache.share(key, handle)) return true;
  if (name.empty()) return false;

  const std::string path = readableDemoPath(name);
  if (path.empty()) {
    refuseDemoPath(name, "reading");
    missing += key;
    return false;
  }
  File file;
  uint32_t size = 0;
  if (!openSized(path, file, size) || size == 0) {
    missing += key;
    return false;
  }
  std::unique_ptr<char[]> buffer(new char[size]);
  // A file that shrank or cannot be read is as unreadable as a missing one: a handler must
  // never build an object from a partly filled buffer.
  if (fseeko(file.get(), 0, SEEK_SET) != 0 || std::fread(buffer.get(), 1, size, file.get()) != size) {
    missing += key;
    return false;
  }

  void* object = nullptr;
  if (!handler.load(buffer.get(), size, object, missing)) return false;
  cache.insert(key, flags, object, size, handle);
  if (keepReloaders && (flags & LOAD_UNIQUE) == 0) cache.rememberSource(key, path, handler);
  return true;
}

int RwDatabaseFilesystem::reloadFile(const std::string& path, std::string& problems) {
  int replaced = 0;
  for (RwDatabaseCache::CacheEntry* entry : cache.entriesReadFrom(path)) {
    File file;
    uint32_t size = 0;
    std::unique_ptr<char[]> buffer;
    if (openSized(path, file, size) && size > 0) {
      buffer.reset(new char[size]);
      if (fseeko(file.get(), 0, SEEK_SET) != 0 || std::fread(buffer.get(), 1, size, file.get()) != size)
        buffer.reset();
    }
    if (!buffer) {
      problems += path + ": cannot be read; the last good version stays\n";
      continue;
    }
    void* object = nullptr;
    std::string error;
    if (!entry->reloader->load(buffer.get(), size, object, error) || object == nullptr) {
      problems += error.empty() ? path + ": cannot be built; the last good version stays\n" : error;
      continue;
    }
    entry->storedHandle->replaceObject(object);
    entry->object = object;
    entry->size = size;
    ++replaced;
  }
  return replaced;
}

uint32_t RwDatabaseFilesystem::getSize(const std::string& name) {
  const std::string path = readableDemoPath(name);
  File file;
  uint32_t size = 0;
  return !path.empty() && openSized(path, file, size) ? size : 0;
}

bool RwDatabaseFilesystem::purge() {
  cache.purge();
  return true;
}
