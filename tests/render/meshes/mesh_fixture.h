// The recording device as the process-wide device, a folder store over a folder of this test
// process's own (ctest runs test cases side by side), and the generator's mesh files copied
// into it (the cubes and the skinned bar of tests/platform/mesh/make_x_fixtures.py).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/process_state.h"
#include "store/rw_database_filesystem.h"
#include "tests/render/state/process_device_fixture.h"

class MeshStoreTest : public ProcessDeviceTest {
 protected:
  void SetUp() override {
    ProcessDeviceTest::SetUp();
    const std::filesystem::path fixtures =
        std::filesystem::path(std::getenv("QUILL_SOURCE_DIR")) / "tests/platform/mesh/fixtures";
    previous_ = std::filesystem::current_path();
    const std::filesystem::path own = previous_ / ("mesh_store_" + std::to_string(getpid()));
    std::filesystem::create_directories(own);
    std::filesystem::current_path(own);
    for (const std::filesystem::directory_entry& file : std::filesystem::directory_iterator(fixtures))
      std::filesystem::copy_file(file.path(), file.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    activeStore = &store;
  }
  void TearDown() override {
    activeStore = nullptr;
    const std::filesystem::path own = std::filesystem::current_path();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(own);
    ProcessDeviceTest::TearDown();
  }

  // Draw calls of indexed triangles among `calls`.
  static int drawCount(const Calls& calls) {
    int draws = 0;
    for (const std::string& call : calls)
      if (call.rfind("DrawIndexedPrimitive(", 0) == 0) ++draws;
    return draws;
  }

  RwDatabaseFilesystem store;
  std::filesystem::path previous_;
};
