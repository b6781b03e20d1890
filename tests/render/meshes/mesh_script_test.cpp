// The `mesh` type as scripts see it: every global function and method under its script
// declaration, and `arrayMesh`, called from a compiled script on meshes read through the folder
// store.
#include <gtest/gtest.h>

#include "render/meshes/register_meshes.h"
#include "tests/render/meshes/mesh_fixture.h"
#include "tests/scriptlib/script_runner.h"

namespace {

// Registers the mesh type and its functions first, then the arrayMesh type, whose set and get take
// and fill meshes.
void registerMeshesAndArray(asIScriptEngine* engine) {
  registerMeshes(engine);
  registerMeshArray(engine);
}

using MeshScript = MeshStoreTest;

// Each failed check in the script returns its own negative code, so the number reported shows
// which step went wrong; 0 means every step passed.
TEST_F(MeshScript, ScriptsLoadEditDeformAndDrawMeshes) {
  ScriptRunner runner(registerMeshesAndArray);
  // An empty string from compile means the script built with no messages.
  ASSERT_EQ(runner.compile(R"(
    int run() {
      mesh shared = createMeshFromFile("cube_txt.x");
      mesh editable = createEditableMeshFromFile("cube_bin.x");
      mesh tangents = createMeshFromFile_withTangents("cube_bzip.x");
      mesh binormals = createMeshFromFile_withBinormals("cube_txt.x");
      mesh unique = createMeshFromFile_uniqueInstance("cube_txt.x", 1);
      mesh teapot = createTeapot();
      float depth = 0.2;
      string face = "DejaVu Sans";
      string words = "Hi";
      mesh text = createText(face, words, depth);
      string letter = "Q";
      mesh q = createMesh_GetFontLetter(face, letter);
      mesh none;
      mesh copy;
      copy = shared;
      if (none.getNumVertices() != 0 || copy.getNumVertices() != 24) return -1;
      if (teapot.getNumVertices() != 2081 || text.getNumVertices() == 0) return -2;
      if (q.getNumVertices() == 0 || tangents.getNumVertices() != 24) return -3;

      editable.lockVertex();
      int i = 3;
      vector3 p;
      editable.getVertex(i, p);
      if (p.x != -0.5 || p.y != 0.5 || p.z != -0.5) return -4;
      editable.setVertex(i, vector3(1, 2, 3));
      float u = 0.5;
      editable.setUV(i, u, u);
      vector3 n;
      editable.getNormal(i, n);
      vectorN data;
      editable.getVertexData(data);
      if (data.size() != 72 || data.get(10) != 2) return -5;
      editable.releaseVertex(1);
      editable.updateSphereEnvMap(0);
      editable.radialDeform(1, 2, 0.5, 1, 1);
      vectorN all;
      editable.getVertices(all);
      if (all.size() != 72) return -6;

      arrayMesh meshes(2);
      meshes.set(1, teapot);
      arrayMesh other = meshes;
      mesh back;
      other.get(1, back);
      if (back.getNumVertices() != 2081) return -7;
      shared.draw();
      teapot.draw();
      none.draw();
      return 0;
    }
  )"), "");
  // run<int> calls the function by its script declaration and returns its int result.
  EXPECT_EQ(runner.run<int>("int run()"), 0);
  // The empty mesh's draw adds nothing to the count.
  EXPECT_EQ(drawCount(calls()), 4);  // three subsets of the cube, one teapot
}

}  // namespace
