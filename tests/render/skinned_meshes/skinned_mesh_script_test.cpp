// The `skinnedMesh` type as scripts see it: its loader and three methods under their script
// declarations, called from a compiled script on the skinned bar read through the folder store.
#include <gtest/gtest.h>

#include <algorithm>

#include "render/skinned_meshes/register_skinned_meshes.h"
#include "tests/render/meshes/mesh_fixture.h"
#include "tests/scriptlib/script_runner.h"

namespace {

using SkinnedMeshScript = MeshStoreTest;

TEST_F(SkinnedMeshScript, ScriptsLoadAndDrawSkinnedMeshes) {
  ScriptRunner runner(registerSkinnedMeshes);
  ASSERT_EQ(runner.compile(R"(
    void run() {
      skinnedMesh bar = createSkinnedMeshFromFile("bar_txt.x");
      skinnedMesh same;
      same = bar;
      skinnedMesh none;
      bar.setOverloadMaterial(0);
      bar.setOverloadTexture(1);
      same.draw(-0.5);
      none.draw(1);
      none.setOverloadMaterial(1);
    }
  )"), "");
  runner.run<void>("void run()");
  const Calls drawn = calls();
  EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(),
                          [](const std::string& c) { return c.rfind("DrawIndexedPrimitive", 0) == 0; }),
            1);
  EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(),
                          [](const std::string& c) { return c.rfind("SetTexture", 0) == 0; }),
            0);
}

}  // namespace
