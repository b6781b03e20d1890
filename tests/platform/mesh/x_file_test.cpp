// Mesh files in every encoding give the same cube: the file's vertex numbering, copies only
// where normals force them, materials, subsets drawn through the device; malformed files fail
// with a reason.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/mesh/d3dx_x_file.h"
#include "tests/platform/gfx/recording_device.h"

namespace {

// Builds the path from the QUILL_SOURCE_DIR environment variable and reads the whole file in
// binary mode. A file that cannot be opened gives an empty vector, not an error, and the caller's
// ASSERT_FALSE(bytes.empty()) turns that into a failure.
std::vector<char> readFixture(const std::string& name) {
  const std::string path =
      std::string(std::getenv("QUILL_SOURCE_DIR")) + "/tests/platform/mesh/fixtures/" + name;
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Eight floats make 32 bytes, the stride that GetNumBytesPerVertex is checked against below.
// Indexing v[i] over the locked buffer relies on that stride.
struct Vertex {  // D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1
  float x, y, z, nx, ny, nz, u, v;
};

// The generator's cube (tests/platform/mesh/make_x_fixtures.py).
constexpr float kPositions[8][3] = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f},
                                    {-.5f, .5f, -.5f},  {-.5f, -.5f, .5f}, {.5f, -.5f, .5f},
                                    {.5f, .5f, .5f},    {-.5f, .5f, .5f}};
// Texture coordinates by file vertex index, compared with the first eight vertices of the loaded
// mesh.
constexpr float kUVs[8][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}};

// The parameter is a fixture file name, and every encoding must yield exactly the same cube.
class XFileEncodings : public ::testing::TestWithParam<const char*> {};

TEST_P(XFileEncodings, GiveTheCubeWithFileNumberingAndThreeSubsets) {
  RecordingDevice device;
  const std::vector<char> bytes = readFixture(GetParam());
  ASSERT_FALSE(bytes.empty());
  ID3DXMesh* mesh = nullptr;
  ID3DXBuffer* materials = nullptr;
  DWORD materialCount = 0;
  std::string error;
  // On failure loadMesh fills error, which is streamed into the assertion message.
  ASSERT_EQ(xfile::loadMesh(bytes.data(), DWORD(bytes.size()), D3DXMESH_SYSTEMMEM, device.get(),
                            &materials, &materialCount, &mesh, error),
            D3D_OK)
      << error;
  EXPECT_EQ(materialCount, 3u);
  // Each of the six quads is split into two triangles, so 6 x 2 = 12 faces.
  EXPECT_EQ(mesh->GetNumFaces(), 12u);  // six quads as fans
  // Each corner of the cube meets three face normals: the file's 8 vertices plus 2 copies each.
  EXPECT_EQ(mesh->GetNumVertices(), 24u);
  EXPECT_EQ(mesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
  EXPECT_EQ(mesh->GetNumBytesPerVertex(), 32u);
  // The creation option passed in must survive in the mesh's options.
  EXPECT_EQ(mesh->GetOptions() & D3DXMESH_SYSTEMMEM, D3DXMESH_SYSTEMMEM);

  Vertex* v = nullptr;
  ASSERT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&v)), D3D_OK);
  // The first eight vertices keep the file's numbering, so vertex i sits at kPositions[i]. The
  // normal-forced copies are appended after them.
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, kPositions[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].y, kPositions[i][1]) << i;
    EXPECT_FLOAT_EQ(v[i].z, kPositions[i][2]) << i;
    EXPECT_FLOAT_EQ(v[i].u, kUVs[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].v, kUVs[i][1]) << i;
  }
  // Vertex 0 is first met on the front face (normal -z); its copies follow the file's vertices.
  EXPECT_FLOAT_EQ(v[0].nz, -1.0f);
  // Copies 8 to 23 must carry unit normals. The squared length is compared with 1, so no square
  // root is needed.
  for (int i = 8; i < 24; ++i) {
    const float length = v[i].nx * v[i].nx + v[i].ny * v[i].ny + v[i].nz * v[i].nz;
    EXPECT_FLOAT_EQ(length, 1.0f) << i;
  }
  mesh->UnlockVertexBuffer();

  // The buffer holds materialCount D3DXMATERIAL records in file order. A material without a
  // texture has a null filename.
  const auto* records = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
  EXPECT_FLOAT_EQ(records[0].MatD3D.Diffuse.r, 1.0f);
  EXPECT_FLOAT_EQ(records[1].MatD3D.Diffuse.g, 1.0f);
  EXPECT_FLOAT_EQ(records[2].MatD3D.Power, 8.0f);
  EXPECT_EQ(records[0].pTextureFilename, nullptr);
  ASSERT_NE(records[2].pTextureFilename, nullptr);
  EXPECT_STREQ(records[2].pTextureFilename, "checker.png");

  D3DXATTRIBUTERANGE table[3];
  DWORD tableSize = 0;
  // Two calls: the first, with a null table, only reports the size, which must be checked before
  // the second call writes into the three-entry array.
  mesh->GetAttributeTable(nullptr, &tableSize);
  ASSERT_EQ(tableSize, 3u);
  mesh->GetAttributeTable(table, &tableSize);
  for (DWORD i = 0; i < 3; ++i) {
    EXPECT_EQ(table[i].AttribId, i);
    // Faces are grouped by attribute, so subset i covers faces 4i to 4i+3; subset 2, for example,
    // starts at face 8.
    EXPECT_EQ(table[i].FaceStart, i * 4);
    EXPECT_EQ(table[i].FaceCount, 4u);
  }

  // Clearing first means only the draws issued by DrawSubset are counted.
  device.clearCalls();
  for (DWORD subset = 0; subset < 4; ++subset) mesh->DrawSubset(subset);
  int draws = 0;
  for (const std::string& call : device.calls())
    if (call.rfind("DrawIndexedPrimitive(4, 0, ", 0) == 0) ++draws;
  EXPECT_EQ(draws, 3);  // subset 3 does not exist
  materials->Release();
  mesh->Release();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, XFileEncodings,
                         ::testing::Values("cube_txt.x", "cube_bin.x", "cube_bin64.x",
                                           "cube_tzip.x", "cube_bzip.x"));

// The what field names the case, with its spaces becoming underscores in the test name. reason is
// matched as a substring of the error.
struct BrokenFile {
  const char* what;
  std::string bytes;
  const char* reason;  // a part of the error text
};

class BrokenFiles : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenFiles, FailWithAReason) {
  RecordingDevice device;
  const BrokenFile& file = GetParam();
  // The outputs start with non-null and non-zero values, so the test shows that a failing load
  // resets both. A null materials buffer pointer is passed to show that output may be omitted.
  ID3DXMesh* mesh = reinterpret_cast<ID3DXMesh*>(1);
  DWORD materials = 99;
  std::string error;
  EXPECT_NE(xfile::loadMesh(file.bytes.data(), DWORD(file.bytes.size()), 0, device.get(), nullptr,
                            &materials, &mesh, error),
            D3D_OK);
  EXPECT_EQ(mesh, nullptr);
  EXPECT_EQ(materials, 0u);
  EXPECT_NE(error.find(file.reason), std::string::npos) << error;
}

// Well-formed header fields: the text format with 32-bit floats.
const std::string kHeader = "xof 0303txt 0032\n";
// A three-vertex, one-face mesh body without its closing brace, so each case can append more data
// objects and then close it, or leave it unclosed.
const std::string kTriangle = "3;0;0;0;1;0;0;0;1;0;;1;3;0;1;2;;";

// Each case breaks one stage of loading: header, format, float size, finding a mesh, brace
// matching, index bounds, list lengths, normals, materials, tokens, binary length and
// decompression.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFiles,
    ::testing::Values(
        BrokenFile{"empty", "", "header"},
        BrokenFile{"other header", "xof 0303zzz 0032", "unknown format"},
        BrokenFile{"float size", "xof 0303txt 0016", "float size"},
        BrokenFile{"no mesh", kHeader + "Frame {}", "no mesh"},
        BrokenFile{"unclosed", kHeader + "Mesh {" + kTriangle, "not closed"},
        BrokenFile{"vertex out of range", kHeader + "Mesh {3;0;0;0;1;0;0;0;1;0;;1;3;0;1;7;;}",
                   "uses vertex 7 of 3"},
        BrokenFile{"short vertex list", kHeader + "Mesh {9;0;0;0;;}", "shorter"},
        BrokenFile{"normal faces", kHeader + "Mesh {" + kTriangle + "MeshNormals {1;0;0;1;;2;;}}",
                   "normal faces"},
        BrokenFile{"material index",
                   kHeader + "Mesh {" + kTriangle + "MeshMaterialList {1;1;4;;}}", "material 4"},
        BrokenFile{"stray character", kHeader + "Mesh { @ }", "unexpected character"},
        BrokenFile{"binary truncated", std::string("xof 0303bin 0032\x01\x00\xff\xff", 20),
                   "truncated"},
        BrokenFile{"compressed garbage", std::string("xof 0303tzip0032\x40\0\0\0\x10\0\x08\0CKzzzzzz", 30),
                   "compressed"}),
    [](const ::testing::TestParamInfo<BrokenFile>& info) {
      // Test names may not contain spaces, so they are replaced by underscores.
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST(XFile, FramesPlaceTheirMeshesAndPolygonsBecomeFans) {
  RecordingDevice device;
  // The matrix's last row (10, 20, 30) is the translation under the row-vector convention, so the
  // square's vertex (1, 1, 0) must land at (11, 21, 30).
  const std::string file = kHeader +
                           "Frame Root { FrameTransformMatrix { 1;0;0;0; 0;1;0;0; 0;0;1;0; "
                           "10;20;30;1;; }\n"
                           "  Mesh Square { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;\n"
                           "  1; 4;0,3,2,1;; } }";
  ID3DXMesh* mesh = nullptr;
  DWORD materials = 0;
  ASSERT_EQ(D3DXLoadMeshFromXInMemory(file.data(), DWORD(file.size()), 0, device.get(), nullptr,
                                      nullptr, nullptr, &materials, &mesh),
            D3D_OK);
  // Without a MeshMaterialList the loader still reports one material.
  EXPECT_EQ(materials, 1u);  // a mesh without a material list gets one
  EXPECT_EQ(mesh->GetNumFaces(), 2u);
  // The file has no normals or texture coordinates, so only positions remain.
  EXPECT_EQ(mesh->GetFVF(), DWORD(D3DFVF_XYZ));
  const float* p = nullptr;
  mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(const_cast<float**>(&p)));
  // p[3 * 2] is vertex 2, which is (1, 1, 0) plus (10, 20, 30).
  EXPECT_FLOAT_EQ(p[3 * 2 + 0], 11.0f);
  EXPECT_FLOAT_EQ(p[3 * 2 + 1], 21.0f);
  EXPECT_FLOAT_EQ(p[3 * 2 + 2], 30.0f);
  mesh->UnlockVertexBuffer();
  const WORD* indices = nullptr;
  mesh->LockIndexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(const_cast<WORD**>(&indices)));
  // The quad 0, 3, 2, 1 becomes a fan from its first index: (0, 3, 2) and (0, 2, 1).
  const WORD expected[6] = {0, 3, 2, 0, 2, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(indices[i], expected[i]) << i;
  mesh->UnlockIndexBuffer();
  mesh->Release();
}

}  // namespace
