// Data handlers: each turns the bytes of one file into one object for the data store.
//
// A loader constructs a handler (usually a local), sets its options, passes it to
// RwDatabase::load and destroys it afterwards.  The store calls `load` with bytes it only
// lends for the call; the handler writes the object it built (null when nothing was built)
// and may write an error text into `error` (the store's `missing` text).
//
// This file holds the base and the handlers of plain bytes: Raw (an exact copy), Text (a
// zero-terminated buffer of at least 65,536 bytes) and SoundWav (an exact copy).  The
// texture, volume texture, cube texture, mesh, effect and music handlers live with their
// subsystems and derive from RwDataHandler with these option fields:
//   RwDataHandler_Texture        bool dynamic = false
//   RwDataHandler_Mesh           bool systemMemory, computeNormals, addTangents,
//                                addTangentsAndBinormals; uint32_t materialCount (written by load)
//   RwDataHandler_Effect         std::string text (empty, not written by load), name (the
//                                file's store name, for messages and includes)
//   RwDataHandler_VolumeTexture, RwDataHandler_CubeTexture, RwDataHandler_BassMusic: none
// Their `toBytes` does nothing and returns true.
#pragma once

#include <cstdint>
#include <string>

class RwDataHandler {
 public:
  // Builds the object from `size` bytes at `data` (borrowed for this call only).
  virtual bool load(const void* data, uint32_t size, void*& object, std::string& error) = 0;
  // Makes a new byte buffer from an object; nothing in the player calls it.
  virtual bool toBytes(const void* object, uint32_t size, void*& outData, uint32_t& outSize,
                       std::string& error) = 0;
  virtual bool reservedQuery() { return false; }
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
  bool toBytes(const void* object, uint32_t size, void*& outData, uint32_t& outSize,
               std::string& error) override;
};
