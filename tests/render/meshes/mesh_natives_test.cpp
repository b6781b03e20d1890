// Mesh constructors and methods on the recording device: subsets drawn per loader, sharing by
// name, the tangent layouts, vertex editing with its per-mesh lock, empty handles, letters, and
// the fatal path of unreadable files.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/mesh/d3dx_mesh_geometry.h"
#include "render/meshes/mesh_methods.h"
#include "render/meshes/mesh_natives.h"
#include "tests/render/meshes/mesh_fixture.h"

namespace {

using MeshNatives = MeshStoreTest;

TEST_F(MeshNatives, DrawIssuesOneSubsetPerMaterialOfASharedLoad) {
  struct Case {
    const char* what;
    // A plain function pointer works because each case's lambda captures nothing and so converts
    // to one.
    MeshHandle (*make)();
    int draws;
  };
  const Case cases[] = {
      {"shared", [] { return createMeshFromFile("cube_txt.x"); }, 3},
      {"editable", [] { return createEditableMeshFromFile("cube_bin.x"); }, 3},
      {"unique instance", [] { return createMeshFromFile_uniqueInstance("cube_bzip.x", 1); }, 1},
      {"teapot", [] { return createTeapot(); }, 1},
  };
  for (const Case& c : cases) {
    MeshHandle mesh = c.make();
    ASSERT_TRUE(mesh) << c.what;
    // Drains the loader's calls so that only the draw's own calls are counted.
    calls();
    meshDraw(mesh);
    const Calls drawn = calls();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), "SetRenderState(143, 1)") << c.what;  // NORMALIZENORMALS
    // Only DrawIndexedPrimitive calls are counted. The cube files draw three subsets through the
    // shared and editable loaders, while the unique instance loaded with 1 and the teapot draw one
    // each.
    EXPECT_EQ(drawCount(drawn), c.draws) << c.what;
  }
}

TEST_F(MeshNatives, ANameLoadedAgainSharesTheMeshAndKeepsItsSubsets) {
  // Loaded with 0 before any shared load of the name, the unique instance is a mesh of its own and
  // is not in system memory.
  MeshHandle unique = createMeshFromFile_uniqueInstance("cube_txt.x", 0);
  MeshHandle first = createMeshFromFile("cube_txt.x");
  MeshHandle second = createMeshFromFile("cube_txt.x");
  EXPECT_EQ(first.get(), second.get());
  calls();
  meshDraw(second);
  EXPECT_EQ(drawCount(calls()), 3);
  EXPECT_NE(unique.get(), first.get());
  EXPECT_EQ(unique->GetOptions() & D3DXMESH_SYSTEMMEM, 0u);
  // A unique load of a name already shared is shared by the store: its subsets stay.
  EXPECT_EQ(createMeshFromFile_uniqueInstance("cube_txt.x", 1).get(), first.get());
  meshDraw(first);
  EXPECT_EQ(drawCount(calls()), 3);
}

TEST_F(MeshNatives, TangentLoadersGiveTheirLayouts) {
  // The plain layout is 32 bytes, eight floats; the tangent layout adds three floats (44 bytes)
  // and the binormal layout adds six (56 bytes).
  EXPECT_EQ(createMeshFromFile("cube_txt.x")->GetNumBytesPerVertex(), 32u);
  EXPECT_EQ(createMeshFromFile_withTangents("cube_bin.x")->GetNumBytesPerVertex(), 44u);
  MeshHandle binormals = createMeshFromFile_withBinormals("cube_bzip.x");
  EXPECT_EQ(binormals->GetNumBytesPerVertex(), 56u);
  EXPECT_EQ(binormals->GetOptions() & D3DXMESH_MANAGED, D3DXMESH_MANAGED);
  calls();
  meshDraw(binormals);
  EXPECT_EQ(drawCount(calls()), 3);  // the copy keeps the subsets
}

TEST_F(MeshNatives, VertexEditsRoundTripAndOnlyOneRecomputesNormals) {
  MeshHandle mesh = createEditableMeshFromFile("cube_txt.x");
  // Edits take effect only between lockVertex and releaseVertex on the same mesh. Vertex 6 starts
  // at the cube's corner (0.5, 0.5, 0.5).
  meshLockVertex(mesh);
  vector3 position, normal;
  meshGetVertex(mesh, 6, position);
  EXPECT_EQ(position, vector3(0.5f, 0.5f, 0.5f));
  meshSetVertex(mesh, 6, vector3(2, 3, 4));
  meshSetUV(mesh, 6, 0.25f, 0.75f);
  meshGetVertex(mesh, 6, position);
  EXPECT_EQ(position, vector3(2, 3, 4));
  meshGetNormal(mesh, 0, normal);
  EXPECT_EQ(normal, vector3(0, 0, -1));
  meshSetVertex(mesh, 0, vector3(-0.5f, -0.5f, -3));  // tilts the front face
  // Moving vertex 0 from z = −0.5 to −3 tilts the front face, so a normal recomputed afterwards
  // can no longer be (0, 0, −1).
  meshReleaseVertex(mesh, 2);

  meshLockVertex(mesh);
  meshGetNormal(mesh, 0, normal);
  EXPECT_EQ(normal, vector3(0, 0, -1));  // 2 left the normals alone
  // Releasing with 1 recomputes the normals from the edited positions, as the check after the next
  // lock shows.
  meshReleaseVertex(mesh, 1);
  meshLockVertex(mesh);
  meshGetNormal(mesh, 0, normal);
  EXPECT_NE(normal, vector3(0, 0, -1));
  vectorN data;
  // Three floats per vertex for all 24 vertices. Entry 6 × 3 + 2 is vertex 6's z, still the 4 set
  // before both releases.
  meshGetVertexData(mesh, data);
  ASSERT_EQ(data.size(), 24 * 3);
  EXPECT_EQ(data.get(6 * 3 + 2), 4.0f);
  meshReleaseVertex(mesh, 0);

  float* vertices = nullptr;
  // Eight floats a vertex, with the texture coordinates at floats 6 and 7: the UV set under the
  // lock reached the buffer.
  mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&vertices));
  EXPECT_EQ(vertices[6 * 8 + 6], 0.25f);
  EXPECT_EQ(vertices[6 * 8 + 7], 0.75f);
  mesh->UnlockVertexBuffer();
}

TEST_F(MeshNatives, AccessorsWithoutALockOrInsideTheMeshDoNothing) {
  MeshHandle mesh = createEditableMeshFromFile("cube_txt.x");
  MeshHandle teapot = createTeapot();
  const vector3 untouched(7, 7, 7);
  vector3 out = untouched;
  // Every accessor below must leave `out` at (7, 7, 7) unless the mesh itself is locked and the
  // index lies in 0 to 23.
  meshGetVertex(mesh, 0, out);  // not locked
  EXPECT_EQ(out, untouched);
  meshSetVertex(mesh, 0, vector3(9, 9, 9));
  meshLockVertex(teapot);  // another mesh's lock is not this one's
  meshGetVertex(mesh, 0, out);
  EXPECT_EQ(out, untouched);
  meshLockVertex(mesh);
  // −1, one past the last of 24 vertices, and a huge index are all refused, for reading and for
  // writing alike.
  for (int index : {-1, 24, 1 << 30}) {
    meshGetVertex(mesh, index, out);
    meshSetVertex(mesh, index, vector3(9, 9, 9));
    EXPECT_EQ(out, untouched) << index;
  }
  meshGetVertex(mesh, 0, out);
  EXPECT_EQ(out, vector3(-0.5f, -0.5f, -0.5f));  // nothing above reached it
  meshSetUV(teapot, 0, 1, 1);  // 24-byte vertices hold no texture coordinates
  vector3 teapotNormal;
  meshGetNormal(teapot, 0, teapotNormal);
  meshReleaseVertex(teapot, 0);
  meshReleaseVertex(mesh, 0);
  // `out = untouched` resets out inside the argument list, so the check shows whether this call
  // wrote anything.
  meshGetVertex(mesh, 0, out = untouched);  // unlocked again
  EXPECT_EQ(out, untouched);
}

// Every method called on a handle with no mesh returns at once: no device call is made, the
// vector3 and vectorN keep their contents, and the vertex count reads 0.
TEST_F(MeshNatives, EmptyHandlesDoNothing) {
  MeshHandle empty;
  vector3 v(1, 2, 3);
  vectorN data(2);
  meshDraw(empty);
  meshLockVertex(empty);
  meshGetVertexData(empty, data);
  meshGetVertex(empty, 0, v);
  meshGetNormal(empty, 0, v);
  meshSetVertex(empty, 0, v);
  meshSetUV(empty, 0, 0, 0);
  meshReleaseVertex(empty, 1);
  meshUpdateSphereEnvMap(empty, 1);
  meshRadialDeform(empty, 1, 1, 1, 1, 1);
  meshGetVertices(empty, data);
  EXPECT_EQ(meshGetNumVertices(empty), 0);
  EXPECT_EQ(v, vector3(1, 2, 3));
  EXPECT_EQ(data.size(), 2);
  EXPECT_TRUE(calls().empty());
}

TEST_F(MeshNatives, GetVerticesFillsThreeFloatsPerVertex) {
  MeshHandle mesh = createMeshFromFile("cube_txt.x");
  vectorN data(5);
  // The output is resized from 5 to 24 × 3 = 72 floats; index 3 is vertex 1's x.
  meshGetVertices(mesh, data);
  ASSERT_EQ(data.size(), 72);
  EXPECT_EQ(data.get(3), 0.5f);  // vertex 1 x
  // The deformation leaves the vertex count, and so the size, as it was.
  meshRadialDeform(mesh, 0, 1, 1, 1, 1);
  meshGetVertices(mesh, data);
  EXPECT_EQ(data.size(), 72);
}

TEST_F(MeshNatives, LettersAreCachedByTheLetterAloneAndSpacesAreUnderscores) {
  // A space is built as an underscore, so both meshes have the same vertex and face counts.
  MeshHandle space = createMesh_GetFontLetter("DejaVu Sans", " ");
  ASSERT_TRUE(space);
  MeshHandle underscore = createText("DejaVu Sans", "_", 0.1f);
  ASSERT_TRUE(underscore);
  EXPECT_EQ(space->GetNumVertices(), underscore->GetNumVertices());
  EXPECT_EQ(space->GetNumFaces(), underscore->GetNumFaces());
  // The cache key is the letter alone, so another font name returns the same mesh.
  EXPECT_EQ(createMesh_GetFontLetter("DejaVu Serif", " ").get(), space.get());
  MeshHandle word = createMesh_GetFontLetter("DejaVu Sans", "Quill");  // its first letter
  EXPECT_EQ(word->GetNumVertices(), createText("DejaVu Sans", "Q", 0.1f)->GetNumVertices());
  // Empty text gives an empty handle.
  EXPECT_FALSE(createText("DejaVu Sans", "", 0.1f));
}

TEST_F(MeshNatives, UnreadableFilesEndTheDemo) {
  // Message boxes are turned off for the child processes that EXPECT_EXIT starts. Each load must
  // end its process with code 255 and print the matched message; the parentheses are escaped for
  // the regular expression.
  setenv("QUILL_NO_MESSAGE_BOXES", "1", 1);
  // The file exists but stops partway through its contents, so it cannot be read as a mesh.
  std::ofstream("broken.x") << "xof 0303txt 0032\nMesh { 3; 0;0;0;;";
  EXPECT_EXIT(createMeshFromFile("absent.x"), testing::ExitedWithCode(255),
              "Error loading mesh \\(absent.x\\) - Abort");
  EXPECT_EXIT(createMeshFromFile_uniqueInstance("broken.x", 0), testing::ExitedWithCode(255),
              "Error loading mesh \\(broken.x\\) - Abort");
}

}  // namespace
