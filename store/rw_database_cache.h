// The cache both data stores keep: cache name -> entry holding the store's own handle, the
// built object, its byte size and the shared reference counter of every handle to it.
//
// Handles point at the counter inside the entry, so entries never move: each lives in its
// own heap cell, and an entry that must make way for another of the same name while handles
// still count on it is retired, not freed.  The stores call `share` first, then, after a
// handler built an object, `insert`.  Not here: computing keys and reading bytes (the stores).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "store/rw_data_handler.h"
#include "store/rw_smart_pointer.h"

class RwDatabaseCache {
 public:
  struct CacheEntry {
    std::unique_ptr<RwSmartPointerAbstract> storedHandle;  // null for unique loads
    // Set only while reloaders are kept: the host path read and a handler to build it again.
    std::string path;
    std::unique_ptr<RwDataHandler> reloader;
    void* object = nullptr;
    uint32_t size = 0;
    int32_t counter = 0;

    // The stored handle counts on `counter`, so it goes first.
    ~CacheEntry() { storedHandle.reset(); }
  };

  // On a shared entry under `key`: makes `handle` share its object and returns true.
  // Entries of unique loads hold no stored handle and are misses.
  bool share(const std::string& key, RwSmartPointerAbstract& handle);
  // Caches `object` built from `size` bytes under `key` (or "%s_%d" of it and the next
  // unique number with LOAD_UNIQUE) and binds `handle` to it.
  void insert(const std::string& key, uint32_t flags, void* object, uint32_t size,
              RwSmartPointerAbstract& handle);
  // Remembers how the entry under `key` was built, for reloadPath (only while keepReloaders).
  void rememberSource(const std::string& key, const std::string& path, const RwDataHandler& handler);
  // Every shared entry read from host path `path` that can be rebuilt: (entry, its handler).
  std::vector<CacheEntry*> entriesReadFrom(const std::string& path);
  bool contains(const std::string& key) const;
  // The entry under `key`, null when there is none.
  const CacheEntry* find(const std::string& key) const;
  // Removes the entries no caller's handle shares any more.
  void purge();

 private:
  std::map<std::string, std::unique_ptr<CacheEntry>> entries;
  std::vector<std::unique_ptr<CacheEntry>> retired;
  int32_t uniqueCounter = 0;
};
