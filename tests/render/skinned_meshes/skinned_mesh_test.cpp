// Skinned meshes on the recording device with the generator's two-bone bar (a one-second bend of
// Bone2 from 0 to 90 degrees about z): sharing by name, the animation-time rules, the bone
// matrices against hand-computed products, the call sequence with its overloads, the software
// split, and the failure paths.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "render/skinned_meshes/skinned_mesh_natives.h"
#include "tests/render/meshes/mesh_fixture.h"

namespace {

using SkinnedMeshes = MeshStoreTest;

// Bone2's turn about z, read from its frame: the pose at the last draw.
float bone2Degrees(const SkinnedMeshHandle& mesh) {
  const D3DXFRAME* bone2 = D3DXFrameFind(mesh->frameRoot(), "Bone2");
  return std::atan2(bone2->TransformationMatrix._12, bone2->TransformationMatrix._11) * 180 / D3DX_PI;
}

int countOf(const Calls& calls, const std::string& prefix) {
  int n = 0;
  for (const std::string& call : calls) n += call.rfind(prefix, 0) == 0;
  return n;
}

TEST_F(SkinnedMeshes, OneNameIsOneMeshWithOneController) {
  SkinnedMeshHandle a = createSkinnedMeshFromFile("bar_txt.x");
  SkinnedMeshHandle b = createSkinnedMeshFromFile("bar_txt.x");
  ASSERT_TRUE(a);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(createSkinnedMeshFromFile("bar_bin.x").get(), a.get());
  skinnedMeshDraw(a, 0.25f);
  skinnedMeshDraw(b, 0.5f);  // the same controller goes on by 0.25 s
  EXPECT_NEAR(bone2Degrees(a), 45.0f, 1e-3);
}

TEST_F(SkinnedMeshes, TimeRules) {
  SkinnedMeshHandle bar = createSkinnedMeshFromFile("bar_txt.x");
  struct Step {
    float time;
    float degrees;  // 90 × the position in the one-second cycle
  };
  const Step steps[] = {
      {0.25f, 22.5f},
      {-0.5f, 45.0f},   // a phase: the mid-point, whatever came before
      {3.25f, 22.5f},   // forward from 0.5 by 2.75 s
      {2.5f, 45.0f},    // back in time: the rest of the cycle, then 2.5 s more
      {2.75f, 67.5f},   // forward again
      {-0.25f, 22.5f},
  };
  for (const Step& s : steps) {
    skinnedMeshDraw(bar, s.time);
    EXPECT_NEAR(bone2Degrees(bar), s.degrees, 1e-3) << s.time;
  }
}

TEST_F(SkinnedMeshes, BlendsWithBoneOffsetTimesCombinedTransform) {
  SkinnedMeshHandle bar = createSkinnedMeshFromFile("bar_bin.x");
  calls();
  skinnedMeshDraw(bar, -0.5f);
  const Calls drawn = calls();
  // Slot 1 is Bone2: offset T(-1, 0, 0) × R(45°) × T(1, 0, 0) (world identity).
  const float c = std::cos(D3DX_PI / 4), s = std::sin(D3DX_PI / 4);
  const float expected[4][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {1 - c, -s, 0, 1}};
  D3DMATRIX bone{};
  device->GetTransform(D3DTS_WORLDMATRIX(1), &bone);
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(bone.m[r][k], expected[r][k], 1e-5) << r << k;
  D3DMATRIX bone1{};
  device->GetTransform(D3DTS_WORLDMATRIX(0), &bone1);  // Bone1 does not move
  EXPECT_FLOAT_EQ(bone1._11, 1.0f);
  EXPECT_FLOAT_EQ(bone1._41, 0.0f);

  // Order: both bone matrices, VERTEXBLEND 1 (two bones), material, texture, the group, then
  // VERTEXBLEND 0; the whole bar is one group the device blends itself.
  std::vector<std::string> order;
  for (const std::string& call : drawn)
    for (const char* name : {"SetTransform(256", "SetTransform(257", "SetRenderState(151",
                             "SetMaterial", "SetTexture", "DrawIndexedPrimitive",
                             "SetSoftwareVertexProcessing"})
      if (call.rfind(name, 0) == 0) order.push_back(call.substr(0, call.find(',')));
  const std::vector<std::string> expectedOrder = {
      "SetTransform(256", "SetTransform(257", "SetRenderState(151", "SetMaterial()",
      "SetTexture(0", "DrawIndexedPrimitive(4", "SetRenderState(151"};
  EXPECT_EQ(order, expectedOrder);
  EXPECT_EQ(drawn.back(), "SetRenderState(151, 0)");
}

TEST_F(SkinnedMeshes, OverloadsKeepTheScriptsMaterialAndTexture) {
  SkinnedMeshHandle bar = createSkinnedMeshFromFile("bar_txt.x");
  calls();
  skinnedMeshSetOverloadTexture(bar, 1);
  skinnedMeshDraw(bar, 0.1f);
  Calls drawn = calls();
  EXPECT_EQ(countOf(drawn, "SetTexture"), 0);
  EXPECT_EQ(countOf(drawn, "SetMaterial"), 1);
  skinnedMeshSetOverloadMaterial(bar, 1);
  skinnedMeshDraw(bar, 0.2f);
  drawn = calls();
  EXPECT_EQ(countOf(drawn, "SetMaterial"), 0);
  EXPECT_EQ(countOf(drawn, "DrawIndexedPrimitive"), 1);
}

// One triangle whose corners are moved by five bones in all: more than the device's four blend
// matrices, so its group is drawn under software vertex processing.
TEST_F(SkinnedMeshes, GroupsOfMoreBonesThanTheDeviceBlendsAreDrawnInSoftware) {
  std::string file = "xof 0303txt 0032\nFrame Root {\n Mesh Tri { 3; 0;0;0;, 1;0;0;, 0;1;0;;\n"
                     "  1; 3;0,1,2;;\n  MeshNormals { 3; 0;0;-1;, 0;0;-1;, 0;0;-1;; 1; 3;0,1,2;; }\n";
  const int boneVertex[5] = {0, 0, 1, 1, 2};
  for (int b = 0; b < 5; ++b)
    file += "  SkinWeights { \"b" + std::to_string(b) + "\"; 1; " + std::to_string(boneVertex[b]) +
            "; 0.5; 1;0;0;0;0;1;0;0;0;0;1;0;0;0;0;1;; }\n";
  file += " }\n";
  for (int b = 0; b < 5; ++b) file += " Frame b" + std::to_string(b) + " {}\n";
  file += "}\n";
  std::ofstream("five_bones.x") << file;
  SkinnedMeshHandle mesh = createSkinnedMeshFromFile("five_bones.x");
  calls();
  skinnedMeshDraw(mesh, 0);
  const Calls drawn = calls();
  ASSERT_EQ(countOf(drawn, "SetSoftwareVertexProcessing(1)"), 1);
  EXPECT_EQ(countOf(drawn, "SetRenderState(151, 4)"), 1);  // five bones: four weights
  EXPECT_EQ(countOf(drawn, "SetSoftwareVertexProcessing(0)"), 1);
  EXPECT_EQ(countOf(drawn, "DrawIndexedPrimitive"), 1);
}

TEST_F(SkinnedMeshes, UnreadableHierarchiesDrawNothingAndMissingFilesEndTheDemo) {
  std::ofstream("not_a_mesh.x") << "xof 0303txt 0032\nFrame {";
  SkinnedMeshHandle broken = createSkinnedMeshFromFile("not_a_mesh.x");
  ASSERT_TRUE(broken);
  calls();
  skinnedMeshDraw(broken, 1);
  EXPECT_EQ(countOf(calls(), "DrawIndexedPrimitive"), 0);
  SkinnedMeshHandle empty;
  skinnedMeshDraw(empty, 1);
  skinnedMeshSetOverloadTexture(empty, 1);
  EXPECT_TRUE(calls().empty());
  setenv("QUILL_NO_MESSAGE_BOXES", "1", 1);
  EXPECT_EXIT(createSkinnedMeshFromFile("absent.x"), testing::ExitedWithCode(255),
              "Error loading skinned mesh \\(absent.x\\) - Abort");
}

}  // namespace
