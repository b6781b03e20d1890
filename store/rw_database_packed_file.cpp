// The packed store: cache keys of pack names, and loads served from resident pack contents.
#include "store/rw_database_packed_file.h"

#include <algorithm>

#include "store/current_script_folder.h"

bool RwDatabasePackedFile::open(const std::string& packPath) {
  if (!hasPackMagic(packPath)) return false;
  path = packPath;
  return true;
}

// Pack names separate folders with backslashes; a script that writes "post/x.fx" finds the
// same file in a folder demo, so it finds it in the pack too.
std::string RwDatabasePackedFile::cacheKey(const std::string& name) {
  std::string key = name;
  std::replace(key.begin(), key.end(), '/', '\\');
  if (key.compare(0, 3, "..\\") == 0) return key.substr(3);
  return currentScriptFolder + key;
}

bool RwDatabasePackedFile::isLoaded(const std::string& name) {
  return cache.contains(cacheKey(name));
}

bool RwDatabasePackedFile::packLookup(const std::string& key, const uint8_t*& data,
                                      uint32_t& size) {
  if (!contents.read) {
    readPack(path, contents);
    contents.read = true;
  }
  auto found = contents.content.find(key);
  if (found == contents.content.end()) return false;
  data = found->second.data();
  size = found->second.size;
  return true;
}

bool RwDatabasePackedFile::load(const std::string& name, RwDataHandler& handler,
                                RwSmartPointerAbstract& handle, uint32_t flags,
                                std::string& missing) {
  const std::string key = cacheKey(name);
  if (cache.share(key, handle)) return true;
  if (key.empty()) return false;

  const uint8_t* data = nullptr;
  uint32_t size = 0;
  if (!packLookup(key, data, size)) {
    missing += key;
    return false;
  }
  void* object = nullptr;
  if (!handler.load(data, size, object, missing)) return false;
  cache.insert(key, flags, object, size, handle);
  return true;
}

uint32_t RwDatabasePackedFile::getSize(const std::string& name) {
  const RwDatabaseCache::CacheEntry* entry = cache.find(cacheKey(name));
  return entry ? entry->size : 0;
}

bool RwDatabasePackedFile::purge() {
  cache.purge();
  return true;
}
