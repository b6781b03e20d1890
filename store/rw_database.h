// The data store interface: every file the player reads after start-up comes through the
// process-wide `activeStore` (core/process_state.h), an RwDatabase.
//
// `load(name, handler, handle, flags, missing)` fetches the named file's bytes, lets the
// handler build the object, binds it to the caller's empty handle and caches it by name, so
// a second load of the same name shares the same object without reading it again.  With
// LOAD_UNIQUE the object is built afresh and cached under a fresh name ("%s_%d"); it lives
// exactly as long as the handles to it.  A non-empty `missing` after the call means failure:
// the store appends the cache key of a file it could not find or read, handlers may write
// their own error text.  Names use the backslash as separator.
//
// Use:
//   RwDataHandler_Text handler;
//   RwTextHandle text;
//   std::string missing;
//   if (!activeStore->load("scenes\\intro.as", handler, text, 0, missing) || !missing.empty())
//     ... report "Error loading ..." with the name asked for ...
//
// Backends: RwDatabaseFilesystem (loose files) and RwDatabasePackedFile (demo.dat).
#pragma once

#include <cstdint>
#include <string>

#include "store/rw_data_handler.h"
#include "store/rw_smart_pointer.h"

// Flag bit of RwDatabase::load: build a private copy under a fresh cache name.
constexpr uint32_t LOAD_UNIQUE = 2;

class RwDatabase {
 public:
  virtual ~RwDatabase() = default;
  // Is the cache key of `name` in the cache.
  virtual bool isLoaded(const std::string& name) = 0;
  // True when `handle` now shares an object (a cache hit, or an object the handler built).
  virtual bool load(const std::string& name, RwDataHandler& handler,
                    RwSmartPointerAbstract& handle, uint32_t flags, std::string& missing) = 0;
  // The byte size of the named file's data, 0 when there is none.
  virtual uint32_t getSize(const std::string& name) = 0;
  // Drops the cache entries no caller shares any more; always true.
  virtual bool purge() = 0;
};
