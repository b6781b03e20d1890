// The mesh object: creation, subsets drawn from the attribute buffer, cloning to another
// layout, and normals and tangents against values worked out by hand.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/mesh/d3dx_mesh.h"
#include "platform/mesh/d3dx_mesh_geometry.h"
#include "tests/platform/gfx/recording_device.h"

namespace {

// The fields follow kFvf in order: position, normal and one 2D texture coordinate, 32 bytes in
// all.
struct Vertex {  // D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1
  float x, y, z, nx, ny, nz, u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// The 44-byte layout with tangents, and the 56-byte one with binormals too.
const D3DVERTEXELEMENT9 kTangentLayout[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 32, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
    {0, 44, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
    D3DDECL_END()};

// A unit quad in the z = 0 plane facing -z (clockwise seen from -z), u along +x, v along -y
// (v grows downwards, as on the original platform), with the normals left at zero.
ID3DXMesh* makeQuad(IDirect3DDevice9* device, const DWORD attributes[2]) {
  ID3DXMesh* mesh = nullptr;
  // EXPECT is used rather than ASSERT because googletest's ASSERT macros only work in functions
  // that return void.
  EXPECT_EQ(D3DXCreateMeshFVF(2, 4, D3DXMESH_MANAGED, kFvf, device, &mesh), D3D_OK);
  // The corners sit at (0,0), (0,1), (1,1) and (1,0). Face 0 is 0-1-2 and face 1 is 0-2-3, and
  // both are wound so that their cross products point along -z.
  const Vertex corners[4] = {{0, 0, 0, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 0, 0, 0},
                             {1, 1, 0, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 0, 0, 1, 1}};
  void* data = nullptr;
  mesh->LockVertexBuffer(0, &data);
  std::memcpy(data, corners, sizeof corners);
  mesh->UnlockVertexBuffer();
  const WORD indices[6] = {0, 1, 2, 0, 2, 3};
  mesh->LockIndexBuffer(0, &data);
  std::memcpy(data, indices, sizeof indices);
  mesh->UnlockIndexBuffer();
  DWORD* faces = nullptr;
  // Each face gets one attribute, and the caller's pair decides which subsets exist.
  mesh->LockAttributeBuffer(0, &faces);
  faces[0] = attributes[0];
  faces[1] = attributes[1];
  mesh->UnlockAttributeBuffer();
  return mesh;
}

// Counts recorded calls that begin with DrawIndexedPrimitive; rfind at position 0 matches only a
// prefix.
int drawCount(const RecordingDevice& device) {
  int draws = 0;
  for (const std::string& call : device.calls())
    if (call.rfind("DrawIndexedPrimitive", 0) == 0) ++draws;
  return draws;
}

TEST(MeshObject, DescribesItsLayoutAndBuffers) {
  RecordingDevice device;
  const DWORD attributes[2] = {0, 0};
  ID3DXMesh* mesh = makeQuad(device.get(), attributes);
  EXPECT_EQ(mesh->GetNumVertices(), 4u);
  EXPECT_EQ(mesh->GetNumFaces(), 2u);
  // Each vertex is 3 + 3 + 2 floats, so 4 vertices take the 128 bytes checked below.
  EXPECT_EQ(mesh->GetNumBytesPerVertex(), 32u);
  EXPECT_EQ(mesh->GetFVF(), kFvf);
  D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
  mesh->GetDeclaration(declaration);
  EXPECT_EQ(declaration[2].Usage, D3DDECLUSAGE_TEXCOORD);
  EXPECT_EQ(declaration[2].Offset, 24);
  // Entry 3 is the end marker after the three elements, and its stream is 0xFF.
  EXPECT_EQ(declaration[3].Stream, 0xFF);
  IDirect3DVertexBuffer9* vertices = nullptr;
  mesh->GetVertexBuffer(&vertices);
  D3DVERTEXBUFFER_DESC desc;
  vertices->GetDesc(&desc);
  EXPECT_EQ(desc.Size, 128u);
  // D3DXMESH_MANAGED puts the buffer in the managed pool.
  EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
  vertices->Release();
  mesh->Release();
}

TEST(MeshObject, DrawsEachSubsetAsItsRunsOfFaces) {
  RecordingDevice device;
  struct Case {
    DWORD attributes[2];
    DWORD subset;
    int draws;
  };
  // Each case gives the attributes of both faces, the subset drawn and the draws expected. With
  // {2, 2} no face is in subset 0, so nothing is drawn, and two adjacent faces of one subset share
  // a single draw.
  const Case cases[] = {{{0, 0}, 0, 1}, {{0, 1}, 1, 1}, {{2, 2}, 0, 0}, {{1, 1}, 1, 1}};
  for (const Case& c : cases) {
    ID3DXMesh* mesh = makeQuad(device.get(), c.attributes);
    device.clearCalls();
    mesh->DrawSubset(c.subset);
    EXPECT_EQ(drawCount(device), c.draws) << c.attributes[0] << c.attributes[1] << c.subset;
    mesh->Release();
  }
}

TEST(MeshObject, ExplicitAttributeTableDecidesWhatIsDrawn) {
  RecordingDevice device;
  const DWORD attributes[2] = {0, 0};
  ID3DXMesh* mesh = makeQuad(device.get(), attributes);
  // The fields are attribute id, first face, face count, first vertex and vertex count. Subset 5
  // covers face 1 even though the attribute buffer says 0.
  const D3DXATTRIBUTERANGE table[] = {{0, 0, 1, 0, 3}, {5, 1, 1, 0, 4}};
  ASSERT_EQ(mesh->SetAttributeTable(table, 2), D3D_OK);
  const D3DXATTRIBUTERANGE beyond[] = {{0, 1, 2, 0, 4}};
  // Faces 1 and 2 run past the quad's two faces. The rejected table leaves the earlier one in
  // place, as the draw below shows.
  EXPECT_EQ(mesh->SetAttributeTable(beyond, 1), D3DERR_INVALIDCALL);
  device.clearCalls();
  mesh->DrawSubset(5);
  ASSERT_EQ(drawCount(device), 1);
  // The call is a triangle list (type 4) with base vertex 0, lowest vertex 0, 4 vertices, start
  // index 3 (first face 1 * 3) and one primitive.
  EXPECT_EQ(device.calls().back(), "DrawIndexedPrimitive(4, 0, 0, 4, 3, 1)");
  mesh->Release();
}

TEST(MeshObject, ComputedNormalsOfAFlatQuadFaceTheViewer) {
  RecordingDevice device;
  const DWORD attributes[2] = {0, 0};
  ID3DXMesh* mesh = makeQuad(device.get(), attributes);
  // Adjacency is null. Each face normal is (0,1,0) x (1,1,0) = (0,0,-1), and both faces agree.
  ASSERT_EQ(D3DXComputeNormals(mesh, nullptr), D3D_OK);
  Vertex* v = nullptr;
  mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&v));
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v[i].nx, 0.0f);
    EXPECT_FLOAT_EQ(v[i].ny, 0.0f);
    EXPECT_FLOAT_EQ(v[i].nz, -1.0f);
  }
  mesh->UnlockVertexBuffer();
  mesh->Release();
}

TEST(MeshObject, NormalsNeedANormalElement) {
  RecordingDevice device;
  ID3DXMesh* mesh = nullptr;
  ASSERT_EQ(D3DXCreateMeshFVF(1, 3, 0, D3DFVF_XYZ, device.get(), &mesh), D3D_OK);
  // A position-only layout has nowhere to store normals.
  EXPECT_EQ(D3DXComputeNormals(mesh, nullptr), D3DERR_INVALIDCALL);
  mesh->Release();
}

TEST(MeshObject, CloneToTheBinormalLayoutThenTangentsFollowTheTextureAxes) {
  RecordingDevice device;
  const DWORD attributes[2] = {0, 1};
  ID3DXMesh* quad = makeQuad(device.get(), attributes);
  D3DXComputeNormals(quad, nullptr);
  ID3DXMesh* clone = nullptr;
  ASSERT_EQ(quad->CloneMesh(D3DXMESH_MANAGED, kTangentLayout, device.get(), &clone), D3D_OK);
  EXPECT_EQ(clone->GetNumBytesPerVertex(), 56u);
  EXPECT_EQ(clone->GetFVF(), 0u);  // no flexible format has tangents
  // Texture stage 0, usage index 0 for both tangent and binormal, wrapping on, no adjacency.
  ASSERT_EQ(D3DXComputeTangent(clone, 0, 0, 0, TRUE, nullptr), D3D_OK);

  // By hand, face 0 (0,0,0)-(0,1,0)-(1,1,0) with uv (0,1)-(0,0)-(1,0): e1 = (0,1,0), e2 =
  // (1,1,0), du1 = 0, dv1 = -1, du2 = 1, dv2 = -1; det = du1 dv2 - du2 dv1 = 1; tangent =
  // (e1 dv2 - e2 dv1) / det = (1,0,0); binormal = (e2 du1 - e1 du2) / det = (0,-1,0).
  float* v = nullptr;
  clone->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&v));
  for (int i = 0; i < 4; ++i) {
    // Each vertex is 14 floats: position 0-2, normal 3-5, uv 6-7, tangent 8-10 and binormal 11-13.
    // Face 1 gives du1 = 1, dv1 = -1, du2 = 1, dv2 = 0, the same result as face 0, so every vertex
    // agrees.
    const float* vertex = v + i * 14;
    EXPECT_FLOAT_EQ(vertex[0], i >= 2 ? 1.0f : 0.0f);  // positions carried over
    EXPECT_FLOAT_EQ(vertex[5], -1.0f);                 // normal z
    EXPECT_FLOAT_EQ(vertex[8], 1.0f) << i;             // tangent x
    EXPECT_FLOAT_EQ(vertex[9], 0.0f) << i;
    EXPECT_FLOAT_EQ(vertex[11], 0.0f) << i;            // binormal x
    EXPECT_FLOAT_EQ(vertex[12], -1.0f) << i;           // binormal y
  }
  clone->UnlockVertexBuffer();
  device.clearCalls();
  clone->DrawSubset(1);  // attributes travel with the clone
  EXPECT_EQ(drawCount(device), 1);
  clone->Release();
  quad->Release();
}

TEST(MeshObject, FlexibleFormatOnlyForLayoutsThatHaveOne) {
  DWORD fvf = 0;
  const std::vector<D3DVERTEXELEMENT9> positionNormal = {
      {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0}, D3DDECL_END()};
  // Position at offset 0 followed by normal at offset 12 is exactly the XYZ | NORMAL layout.
  EXPECT_EQ(D3DXFVFFromDeclarator(positionNormal.data(), &fvf), D3D_OK);
  EXPECT_EQ(fvf, DWORD(D3DFVF_XYZ | D3DFVF_NORMAL));
  const std::vector<D3DVERTEXELEMENT9> swapped = {
      {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
      {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
  // A flexible format puts position first, so the swapped order has no equivalent.
  EXPECT_EQ(D3DXFVFFromDeclarator(swapped.data(), &fvf), D3DERR_INVALIDCALL);
  // Stream 0 takes 12 + 12 + 8 + 12 + 12 = 56 bytes.
  EXPECT_EQ(D3DXGetDeclVertexSize(kTangentLayout, 0), 56u);
}

TEST(MeshObject, RefusesMeshesItCannotIndex) {
  RecordingDevice device;
  // Starting non-null lets the check below prove that a failure writes null.
  ID3DXMesh* mesh = reinterpret_cast<ID3DXMesh*>(1);
  // 16-bit indices can address only 65536 vertices, so 70000 is refused.
  EXPECT_EQ(D3DXCreateMeshFVF(1, 70000, 0, D3DFVF_XYZ, device.get(), &mesh), D3DERR_INVALIDCALL);
  EXPECT_EQ(mesh, nullptr);
  // With 32-bit indices the same count is accepted.
  EXPECT_EQ(D3DXCreateMeshFVF(1, 70000, D3DXMESH_32BIT, D3DFVF_XYZ, device.get(), &mesh), D3D_OK);
  mesh->Release();
}

}  // namespace
