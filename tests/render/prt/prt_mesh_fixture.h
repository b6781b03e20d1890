// A GL device with the PRT effect file in the folder store, and a square mesh facing up.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/process_state.h"
#include "platform/gfx/d3d9_constants.h"
#include "platform/mesh/d3dx_mesh.h"
#include "render/effects/effect_natives.h"
#include "render/prt/prt_compute.h"
#include "render/prt/prt_handle.h"
#include "render/prt/prt_natives.h"
#include "render/state/light_schemes.h"
#include "render/textures/texture_natives.h"
#include "store/rw_database_filesystem.h"
#include "tests/platform/gfx/offscreen_device.h"

class PrtFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen);
    device = screen.get();
    activeStore = &store;
    lightSchemes.clear();
    prtPool.clear();
    prtInstancePool.clear();
  }
  void TearDown() override {
    prtPool.clear();
    prtInstancePool.clear();
    lightSchemes.clear();
    activeStore = nullptr;
    device = nullptr;
  }

  // The example demo's effect file, copied beside the test. Several test processes share the
  // folder and copy it at once: each writes its own file and renames it into place, so none
  // ever reads a copy another has only begun.
  EffectHandle prtEffect() {
    std::ifstream source(std::string(std::getenv("QUILL_SOURCE_DIR")) + "/demos/examples/prt/prt.fx");
    std::stringstream text;
    text << source.rdbuf();
    const std::string ownCopy = "prt.fx." + std::to_string(getpid());
    std::ofstream(ownCopy) << text.str();
    std::filesystem::rename(ownCopy, "prt.fx");
    return createEffectFromFile("prt.fx");
  }

  // A square of side 2 at y = 0 facing up; `fvf` decides whether it has normals.
  PrtMeshHandle square(DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1) {
    ID3DXMesh* mesh = nullptr;
    EXPECT_EQ(D3DXCreateMeshFVF(2, 4, D3DXMESH_MANAGED, fvf, screen.get(), &mesh), D3D_OK);
    void* data = nullptr;
    mesh->LockVertexBuffer(0, &data);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    const DWORD stride = mesh->GetNumBytesPerVertex();
    for (int v = 0; v < 4; ++v) {
      float* vertex = reinterpret_cast<float*>(static_cast<BYTE*>(data) + v * stride);
      const float values[8] = {corners[v][0], 0, corners[v][1], 0, 1, 0, 0, 0};
      std::copy_n(values, stride / sizeof(float), vertex);
    }
    mesh->UnlockVertexBuffer();
    mesh->LockIndexBuffer(0, &data);
    const WORD indices[6] = {0, 2, 1, 1, 2, 3};
    std::copy_n(indices, 6, static_cast<WORD*>(data));
    mesh->UnlockIndexBuffer();
    return ownedHandle<PrtMeshHandle>(mesh);
  }

  // The pool entry `key` simulated on the square (few rays: quick, with a sampling error of about
  // 0.01 in bands 1 and up).
  PrtHandle computedSquare(const std::string& key, int order, int rays) {
    PrtHandle entry = createSharedPRT(key);
    entry->order = order;
    entry->numRays = rays;
    const PrtMeshHandle mesh = square();
    computePRT(*entry.get(), mesh.get(), nullptr);
    return entry;
  }

  // Looking straight down at the square, which fills the middle of the picture.
  void lookDown() { screen.lookAt({0, 4, 0}, {0, 0, 0}, {0, 0, 1}, 1.0f, 10.0f); }

  D3DCOLOR centre() const { return screen.pixel(8, 8); }

  OffscreenDevice screen{16, 16};
  RwDatabaseFilesystem store;
};
