// The stores' cache: lookup of shared entries, insertion with unique names, purge.
#include "store/rw_database_cache.h"

#include <vector>

#include "store/rw_database.h"

bool RwDatabaseCache::share(const std::string& key, RwSmartPointerAbstract& handle) {
  auto found = entries.find(key);
  if (found == entries.end() || !found->second->storedHandle) return false;
  handle.assign(*found->second->storedHandle);
  return true;
}

void RwDatabaseCache::insert(const std::string& key, uint32_t flags, void* object, uint32_t size,
                             RwSmartPointerAbstract& handle) {
  const bool unique = (flags & LOAD_UNIQUE) != 0;
  std::string cacheName = key;
  if (unique) {
    cacheName += '_';
    cacheName += std::to_string(uniqueCounter++);
  }

  // Handles of the entry being replaced still point at its counter: keep it alive.
  std::unique_ptr<CacheEntry>& slot = entries[cacheName];
  if (slot && slot->counter > 0) retired.push_back(std::move(slot));
  slot = std::make_unique<CacheEntry>();

  handle.bind(object, &slot->counter, true);
  if (!unique) slot->storedHandle.reset(handle.clone());
  slot->size = size;
  slot->object = object;
}

void RwDatabaseCache::rememberSource(const std::string& key, const std::string& path,
                                    const RwDataHandler& handler) {
  auto found = entries.find(key);
  if (found == entries.end() || !found->second->storedHandle) return;
  found->second->path = path;
  found->second->reloader = handler.clone();
}

std::vector<RwDatabaseCache::CacheEntry*> RwDatabaseCache::entriesReadFrom(const std::string& path) {
  std::vector<CacheEntry*> found;
  for (auto& [key, entry] : entries) {
    if (entry->reloader && entry->path == path) found.push_back(entry.get());
  }
  return found;
}

bool RwDatabaseCache::contains(const std::string& key) const { return entries.count(key) != 0; }

const RwDatabaseCache::CacheEntry* RwDatabaseCache::find(const std::string& key) const {
  auto found = entries.find(key);
  return found == entries.end() ? nullptr : found->second.get();
}

namespace {

// A shared entry's own handle accounts for one count, so below 2 no caller shares it; an
// entry of a unique load may go only at 0, since a caller's handle may still count on it.
bool noCallerShares(const std::unique_ptr<RwDatabaseCache::CacheEntry>& entry) {
  return entry->storedHandle ? entry->counter < 2 : entry->counter == 0;
}

}  // namespace

void RwDatabaseCache::purge() {
  std::erase_if(entries, [](const auto& item) { return noCallerShares(item.second); });
  std::erase_if(retired, noCallerShares);
}
