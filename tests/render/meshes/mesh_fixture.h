// The recording device as the process-wide device, a folder store over the test's build folder,
// and the generator's mesh files copied into it.
#pragma once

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
    for (const char* name : {"cube_txt.x", "cube_bin.x", "cube_bzip.x"})
      std::filesystem::copy_file(fixtures / name, name,
                                 std::filesystem::copy_options::overwrite_existing);
    activeStore = &store;
  }
  void TearDown() override {
    activeStore = nullptr;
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
};
