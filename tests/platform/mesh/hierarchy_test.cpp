// Mesh hierarchies from the generator's skinned bar (text and binary): frames, the skin, the
// animation controller's poses against hand-computed matrices, and the conversion to a
// vertex-blended mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/mesh/d3dx_hierarchy.h"
#include "tests/platform/gfx/recording_device.h"

namespace {

// Reads the whole fixture in binary mode from under QUILL_SOURCE_DIR, which must be set. A file
// that cannot be opened yields an empty vector, which is why the tests assert that the bytes are
// not empty.
std::vector<char> readFixture(const std::string& name) {
  const std::string path =
      std::string(std::getenv("QUILL_SOURCE_DIR")) + "/tests/platform/mesh/fixtures/" + name;
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The plainest allocator: frames and containers as the records themselves, keeping the mesh and
// the skin with a reference each.
class PlainAllocator : public ID3DXAllocateHierarchy {
 public:
  // Each create raises a counter and each destroy lowers it, so a test can see that destroying the
  // hierarchy gave back every record. Names are copied with strdup and freed with free, and the
  // matrix starts as identity until the loader fills it.
  HRESULT CreateFrame(const char* name, D3DXFRAME** frame) override {
    *frame = new D3DXFRAME{};
    (*frame)->Name = strdup(name);
    D3DXMatrixIdentity(&(*frame)->TransformationMatrix);
    ++frames;
    return D3D_OK;
  }
  // Copies the mesh data and takes a reference on the mesh and, when there is one, on the skin;
  // DestroyMeshContainer gives both back. Of the material, effect and adjacency arguments, only
  // the material count is kept.
  HRESULT CreateMeshContainer(const char* name, const D3DXMESHDATA* data, const D3DXMATERIAL*,
                              const D3DXEFFECTINSTANCE*, DWORD numMaterials, const DWORD*,
                              ID3DXSkinInfo* skin, D3DXMESHCONTAINER** container) override {
    *container = new D3DXMESHCONTAINER{};
    (*container)->Name = strdup(name);
    (*container)->MeshData = *data;
    data->pMesh->AddRef();
    (*container)->NumMaterials = numMaterials;
    (*container)->pSkinInfo = skin;
    if (skin) skin->AddRef();
    ++containers;
    return D3D_OK;
  }
  HRESULT DestroyFrame(D3DXFRAME* frame) override {
    std::free(frame->Name);
    delete frame;
    --frames;
    return D3D_OK;
  }
  HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* container) override {
    std::free(container->Name);
    container->MeshData.pMesh->Release();
    if (container->pSkinInfo) container->pSkinInfo->Release();
    delete container;
    --containers;
    return D3D_OK;
  }
  // These count live frames and containers, and both must be back at zero after D3DXFrameDestroy.
  int frames = 0, containers = 0;
};

// Compares all sixteen entries within an absolute 1e-5, and a failure is tagged with its row and
// column digits.
void expectMatrixNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5) << r << c;
}

// Each test runs once for each fixture name listed in INSTANTIATE_TEST_SUITE_P.
class SkinnedBar : public ::testing::TestWithParam<const char*> {};

TEST_P(SkinnedBar, LoadsFramesSkinAndAnimation) {
  RecordingDevice device;
  const std::vector<char> bytes = readFixture(GetParam());
  ASSERT_FALSE(bytes.empty());
  PlainAllocator allocator;
  D3DXFRAME* root = nullptr;
  ID3DXAnimationController* controller = nullptr;
  std::string error;
  // The loader builds frames and containers through the allocator and returns the root and the
  // controller. On failure, error carries the reason, which the assertion prints.
  ASSERT_EQ(xfile::loadHierarchy(bytes.data(), DWORD(bytes.size()), D3DXMESH_MANAGED, device.get(),
                                 &allocator, &root, &controller, error),
            D3D_OK)
      << error;
  EXPECT_STREQ(root->Name, "Bar");
  EXPECT_EQ(allocator.frames, 3);
  EXPECT_EQ(allocator.containers, 1);
  D3DXFRAME* bone2 = D3DXFrameFind(root, "Bone2");
  ASSERT_NE(bone2, nullptr);
  // An unknown name gives null rather than a failure.
  EXPECT_EQ(D3DXFrameFind(root, "Nothing"), nullptr);
  // Bone2 sits one unit along x from its parent; _41 is the x of the translation row.
  EXPECT_FLOAT_EQ(bone2->TransformationMatrix._41, 1.0f);

  D3DXMESHCONTAINER* container = root->pMeshContainer;
  ASSERT_NE(container, nullptr);
  EXPECT_STREQ(container->Name, "BarMesh");
  ID3DXSkinInfo* skin = container->pSkinInfo;
  ASSERT_NE(skin, nullptr);
  ASSERT_EQ(skin->GetNumBones(), 2u);
  EXPECT_STREQ(skin->GetBoneName(1), "Bone2");
  // Its offset matrix undoes that translation, taking mesh space into the bone's space.
  EXPECT_FLOAT_EQ(skin->GetBoneOffsetMatrix(1)->_41, -1.0f);
  EXPECT_EQ(skin->GetNumBoneInfluences(0), 8u);
  DWORD most = 0;
  skin->GetMaxVertexInfluences(&most);
  // At most two bones move any one vertex.
  EXPECT_EQ(most, 2u);

  D3DXVECTOR3 center;
  float radius = 0;
  ASSERT_EQ(D3DXFrameCalculateBoundingSphere(root, &center, &radius), D3D_OK);
  EXPECT_NEAR(center.x, 1.0f, 1e-5);
  EXPECT_NEAR(radius, std::sqrt(1.0f + 0.02f), 1e-5);

  // Half a second into the one-second bend: Bone2 turned 45 degrees about z at x = 1.
  ASSERT_NE(controller, nullptr);
  ID3DXAnimationSet* set = nullptr;
  ASSERT_EQ(controller->GetTrackAnimationSet(0, &set), D3D_OK);
  EXPECT_DOUBLE_EQ(set->GetPeriod(), 1.0);
  EXPECT_STREQ(set->GetName(), "Bend");
  set->Release();
  controller->AdvanceTime(0.5, nullptr);
  const float c = std::cos(D3DX_PI / 4), s = std::sin(D3DX_PI / 4);
  // The layout is row-vector: the 45-degree rotation about z fills the upper 3x3, and Bone2's
  // translation (1, 0, 0) fills the fourth row.
  D3DXMATRIX expected(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1);
  expectMatrixNear(bone2->TransformationMatrix, expected);
  // The clock now reads 1.5, which wraps to 0.5 in the one-second period.
  controller->AdvanceTime(1.0, nullptr);  // a whole period on: the same pose
  expectMatrixNear(bone2->TransformationMatrix, expected);
  controller->AdvanceTime(0.5, nullptr);  // the end of the period is its start: unturned
  // Only the rotation is undone, so Bone2 keeps its translation to x = 1.
  D3DXMATRIX start(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1);
  expectMatrixNear(bone2->TransformationMatrix, start);

  controller->Release();
  // Every frame and container goes back through the allocator, and the counters show that each
  // create was matched by a destroy.
  D3DXFrameDestroy(root, &allocator);
  EXPECT_EQ(allocator.frames, 0);
  EXPECT_EQ(allocator.containers, 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SkinnedBar, ::testing::Values("bar_txt.x", "bar_bin.x"));

TEST(SkinInfo, BlendedMeshCarriesOneWeightForTwoBonesPerFace) {
  RecordingDevice device;
  const std::vector<char> bytes = readFixture("bar_txt.x");
  PlainAllocator allocator;
  D3DXFRAME* root = nullptr;
  std::string error;
  // A null controller pointer is accepted when no animation is wanted.
  ASSERT_EQ(xfile::loadHierarchy(bytes.data(), DWORD(bytes.size()), D3DXMESH_MANAGED,
                                 device.get(), &allocator, &root, nullptr, error),
            D3D_OK);
  D3DXMESHCONTAINER* container = root->pMeshContainer;
  DWORD maxInfluences = 0, groups = 0;
  ID3DXBuffer* table = nullptr;
  ID3DXMesh* blended = nullptr;
  // The nulls skip adjacency in, adjacency out and the remaps. The outputs kept are the most
  // influences per face, the number of bone groups, the combination table and the new mesh.
  ASSERT_EQ(container->pSkinInfo->ConvertToBlendedMesh(
                container->MeshData.pMesh, D3DXMESH_MANAGED | D3DXMESHOPT_VERTEXCACHE, nullptr,
                nullptr, nullptr, nullptr, &maxInfluences, &groups, &table, &blended),
            D3D_OK);
  EXPECT_EQ(maxInfluences, 2u);
  ASSERT_EQ(groups, 1u);
  // Two influences need only one stored weight, the second being one minus it, hence XYZB1. Each
  // vertex then holds 3 position floats, 1 weight and 3 normal floats.
  EXPECT_EQ(blended->GetFVF(), DWORD(D3DFVF_XYZB1 | D3DFVF_NORMAL));
  EXPECT_EQ(blended->GetNumFaces(), container->MeshData.pMesh->GetNumFaces());
  // All 16 faces fall into one combination that uses bones 0 and 1.
  const auto* combination = static_cast<const D3DXBONECOMBINATION*>(table->GetBufferPointer());
  EXPECT_EQ(combination[0].AttribId, 0u);
  EXPECT_EQ(combination[0].FaceCount, 16u);
  EXPECT_EQ(combination[0].BoneId[0], 0u);
  EXPECT_EQ(combination[0].BoneId[1], 1u);
  // Weight slot 0 is Bone1's: 1, 0.5, 0 along the rings; Bone2 gets the rest.
  const float* v = nullptr;
  blended->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(const_cast<float**>(&v)));
  for (DWORD i = 0; i < blended->GetNumVertices(); ++i) {
    // The stride is 7 floats, with x at offset 0 and the weight at 3. At x = 1 the weight is 1 -
    // 1/2 = 0.5.
    const float x = v[i * 7], weight = v[i * 7 + 3];
    EXPECT_FLOAT_EQ(weight, 1.0f - x / 2) << i;
  }
  blended->UnlockVertexBuffer();
  blended->Release();
  table->Release();
  D3DXFrameDestroy(root, &allocator);
}

TEST(SkinInfo, GroupsSplitWhenAFacesBonesDoNotFit) {
  RecordingDevice device;
  // Three triangles, each moved by one bone of its own: one slot per face, three groups.
  ID3DXMesh* mesh = nullptr;
  // There are nine unshared vertices, so no two triangles touch.
  ASSERT_EQ(D3DXCreateMeshFVF(3, 9, D3DXMESH_MANAGED, D3DFVF_XYZ, device.get(), &mesh), D3D_OK);
  WORD* indices = nullptr;
  mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&indices));
  for (WORD i = 0; i < 9; ++i) indices[i] = i;
  mesh->UnlockIndexBuffer();
  std::vector<ID3DXSkinInfo::Bone> bones(3);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // Bone b moves only vertices 3b to 3b + 2, each with weight 1, and has an identity offset.
  for (DWORD b = 0; b < 3; ++b) bones[b] = {"b" + std::to_string(b), identity, {b * 3, b * 3 + 1, b * 3 + 2}, {1, 1, 1}};
  ID3DXSkinInfo* skin = new ID3DXSkinInfo(bones, 9);
  DWORD maxInfluences = 0, groups = 0;
  ID3DXBuffer* table = nullptr;
  ID3DXMesh* blended = nullptr;
  ASSERT_EQ(skin->ConvertToBlendedMesh(mesh, D3DXMESH_MANAGED, nullptr, nullptr, nullptr, nullptr,
                                       &maxInfluences, &groups, &table, &blended),
            D3D_OK);
  // One influence per vertex needs no stored weights, so the layout stays plain XYZ.
  EXPECT_EQ(maxInfluences, 1u);
  EXPECT_EQ(groups, 3u);
  EXPECT_EQ(blended->GetFVF(), DWORD(D3DFVF_XYZ));
  const auto* combination = static_cast<const D3DXBONECOMBINATION*>(table->GetBufferPointer());
  // Group g holds triangle g alone, driven by bone g.
  for (DWORD g = 0; g < 3; ++g) {
    EXPECT_EQ(combination[g].BoneId[0], g);
    EXPECT_EQ(combination[g].FaceCount, 1u);
  }
  blended->Release();
  table->Release();
  skin->Release();
  mesh->Release();
}

TEST(Hierarchy, FilesWithoutFramesOrMeshesFail) {
  RecordingDevice device;
  PlainAllocator allocator;
  // Starting non-null lets the check below prove that a failed load resets it.
  D3DXFRAME* root = reinterpret_cast<D3DXFRAME*>(1);
  std::string error;
  // The input has a valid header and an animation setting, but no frame.
  const std::string empty = "xof 0303txt 0032\nAnimTicksPerSecond { 4800; }";
  EXPECT_EQ(xfile::loadHierarchy(empty.data(), DWORD(empty.size()), 0, device.get(), &allocator,
                                 &root, nullptr, error),
            E_FAIL);
  EXPECT_EQ(root, nullptr);
  EXPECT_NE(error.find("no frame"), std::string::npos);
  // Nothing is left allocated after the failure.
  EXPECT_EQ(allocator.frames, 0);
}

}  // namespace
