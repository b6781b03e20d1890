// Data handlers: each turns the bytes of one file into one object for the data store.
//
// A loader constructs a handler (usually a local), sets its options, passes it to
// RwDatabase::load and destroys it afterwards.  The store calls `load` with bytes it only
// lends for the call; the handler writes the object it built (null when nothing was built)
// and may write an error text into `error` (the store's `missing` text).
//
// This file holds the base and the handlers of plain bytes: Raw (an exact copy), Text (a
// zero-terminated buffer of at least 65,536 bytes) and SoundWav (an exact copy).  Every other
// handler lives with the part whose objects it builds (render/<part>/<part>_loader.h), with
// its own option fields; the store knows none of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class RwDataHandler {
 public:
  // Builds the object from `size` bytes at `data` (borrowed for this call only).
  virtual bool load(const void* data, uint32_t size, void*& object, std::string& error) = 0;
  // Makes a new byte buffer from an object; nothing in the player calls it.  By default it
  // does nothing and reports success.
  virtual bool toBytes(const void* object, uint32_t size, void*& outData, uint32_t& outSize,
                       std::string& error) {
    return true;
  }
  virtual bool reservedQuery() { return false; }
  // A handler with the same options, kept by a store that reloads changed files in place
  // (the authoring mode); null for handlers whose objects cannot be replaced that way.
  virtual std::unique_ptr<RwDataHandler> clone() const { return nullptr; }
  virtual ~RwDataHandler() = default;
};

// An exact copy of the bytes, as `char[]`; the handler remembers the last copy it made.
class RwDataHandler_Raw : public RwDataHandler {
 public:
  bool load(const void* data, uint32_t size, void*& object, std::string& error) override;
  bool toBytes(const void* object, uint32_t size, void*& outData, uint32_t& outSize,
               std::string& error) override;

  char* data = nullptr;
  uint32_t size = 0;
};

// A zero-terminated copy of the bytes in a `char[]` of 65,536 bytes, or twice the size for
// texts of 65,536 bytes and more, so that scripts may append to it in place.
class RwDataHandler_Text : public RwDataHandler {
 public:
  bool load(const void* data, uint32_t size, void*& object, std::string& error) override;
  bool toBytes(const void* object, uint32_t size, void*& outData, uint32_t& outSize,
               std::string& error) override;
};

// An exact copy of a sound file's bytes, as `char[]`, for one-shot playback.
class RwDataHandler_SoundWav : public RwDataHandler {
 public:
  bool load(const void* data, uint32_t size, void*& object, std::string& error) override;
};
