// Helpers shared by the store tests: a temporary folder that is the current directory while
// it lives, file writing, a handler whose objects report their own destruction, and a
// fixture that loads through it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "store/rw_data_handler.h"
#include "store/rw_smart_pointer.h"

namespace store_test {

// A fresh folder under the system's temporary folder; the current directory while it lives.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-store-XXXXXX").string();
    path = mkdtemp(pattern.data());
    previous = std::filesystem::current_path();
    std::filesystem::current_path(path);
  }
  ~TempFolder() {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(path);
  }
  std::filesystem::path path;

 private:
  std::filesystem::path previous;
};

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// An object that counts how many of its kind are alive, and remembers the bytes it was built
// from.
struct Probe {
  explicit Probe(std::string bytes) : bytes(std::move(bytes)) { ++alive; }
  ~Probe() { --alive; }
  std::string bytes;
  inline static int alive = 0;
};

using ProbeHandle = RwSmartPointer<Probe, DeleteDestruct, TypeNameFunctor>;

// Builds a Probe from the bytes; counts its calls and remembers where the bytes were.
class ProbeHandler : public RwDataHandler {
 public:
  bool load(const void* data, uint32_t size, void*& object, std::string& error) override {
    ++calls;
    lastData = data;
    if (fail) {
      error += "probe refused";
      return false;
    }
    object = new Probe(std::string(static_cast<const char*>(data), size));
    return true;
  }
  bool toBytes(const void*, uint32_t, void*&, uint32_t&, std::string&) override { return true; }
  std::unique_ptr<RwDataHandler> clone() const override { return std::make_unique<ProbeHandler>(*this); }

  int calls = 0;
  const void* lastData = nullptr;
  bool fail = false;
};

// A store of type `Store` in a fresh current folder, loading through a ProbeHandler.
template <class Store>
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Probe::alive = 0; }

  bool load(const std::string& name, ProbeHandle& handle, uint32_t flags = 0) {
    return store.load(name, handler, handle, flags, missing);
  }

  TempFolder folder;
  Store store;
  ProbeHandler handler;
  std::string missing;
};

}  // namespace store_test
