// The packed store: serves loads from the entries of one pack file ("demo.dat").
//
// `open(path)` only checks the magic.  The first load reads the whole pack (through a
// gzip-transparent reader), unscrambles and decompresses every entry once, and keeps all
// contents resident; every load afterwards is a lookup, and handlers get pointers into the
// resident bytes.  Keys: a name with a leading "..\" loses it, any other name gets
// `currentScriptFolder` in front.  The file format is in docs/pack-format.md and
// store/pack_reader.h.  Use: construct, `open`, publish as `activeStore`, call `load`.
#pragma once

#include <cstdint>
#include <string>

#include "store/pack_reader.h"
#include "store/rw_database.h"
#include "store/rw_database_cache.h"

class RwDatabasePackedFile : public RwDatabase {
 public:
  // True when `path` opens and starts (after gzip decoding) with the pack magic.
  bool open(const std::string& path);

  bool isLoaded(const std::string& name) override;
  bool load(const std::string& name, RwDataHandler& handler, RwSmartPointerAbstract& handle,
            uint32_t flags, std::string& missing) override;
  uint32_t getSize(const std::string& name) override;
  bool purge() override;

  static std::string cacheKey(const std::string& name);

 private:
  // The resident content of entry `key`; reads the pack at the first call.
  bool packLookup(const std::string& key, const uint8_t*& data, uint32_t& size);

  RwDatabaseCache cache;
  std::string path;
  PackContents contents;
};
