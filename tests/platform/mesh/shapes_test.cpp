// The teapot and extruded text: sizes, counts, orientation and extrusion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

#include "platform/mesh/d3dx_shapes.h"
#include "tests/platform/gfx/recording_device.h"

namespace {

// Vertices are D3DFVF_XYZ | D3DFVF_NORMAL: six floats.
struct Bounds {
  float min[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, max[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
};

Bounds boundsOf(ID3DXMesh* mesh) {
  Bounds b;
  const float* v = nullptr;
  mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(const_cast<float**>(&v)));
  for (DWORD i = 0; i < mesh->GetNumVertices(); ++i)
    for (int k = 0; k < 3; ++k) {
      b.min[k] = std::min(b.min[k], v[i * 6 + k]);
      b.max[k] = std::max(b.max[k], v[i * 6 + k]);
    }
  mesh->UnlockVertexBuffer();
  return b;
}

// Six times the enclosed volume: positive when faces are clockwise seen from outside (the
// left-handed convention), whatever the shape.
double orientedVolume(ID3DXMesh* mesh) {
  const float* v = nullptr;
  const WORD* idx = nullptr;
  mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(const_cast<float**>(&v)));
  mesh->LockIndexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(const_cast<WORD**>(&idx)));
  double volume = 0;
  for (DWORD f = 0; f < mesh->GetNumFaces(); ++f) {
    const float* a = v + idx[f * 3] * 6;
    const float* b = v + idx[f * 3 + 1] * 6;
    const float* c = v + idx[f * 3 + 2] * 6;
    // a . (b - a) x (c - a)  ==  a . (b x c)
    volume += double(a[0]) * (b[1] * c[2] - b[2] * c[1]) + double(a[1]) * (b[2] * c[0] - b[0] * c[2]) +
              double(a[2]) * (b[0] * c[1] - b[1] * c[0]);
  }
  mesh->UnlockIndexBuffer();
  mesh->UnlockVertexBuffer();
  return volume;
}

TEST(Teapot, HasTheDocumentedSizeCountsAndFacesOutwards) {
  RecordingDevice device;
  ID3DXMesh* teapot = nullptr;
  ASSERT_EQ(D3DXCreateTeapot(device.get(), &teapot, nullptr), D3D_OK);
  // 32 patches on 9 x 9 grids: turned parts weld into 16 + 32 rows of 32 points plus two
  // poles (1538), handle and spout 17 rows of 16 points each (544), less one: the handle's
  // lower end (-2, 0, 0.9) lies on the body's seam; 32 x 128 triangles less the 64 lost at
  // the two poles.
  EXPECT_EQ(teapot->GetNumVertices(), 2081u);
  EXPECT_EQ(teapot->GetNumFaces(), 4032u);
  EXPECT_EQ(teapot->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL));
  const Bounds b = boundsOf(teapot);
  EXPECT_FLOAT_EQ(b.min[1], -0.7875f);
  EXPECT_FLOAT_EQ(b.max[1], 0.7875f);
  EXPECT_NEAR(b.min[2], -1.0f, 1e-6);  // the body's radius, 2 in the patch data
  EXPECT_NEAR(b.max[2], 1.0f, 1e-6);
  EXPECT_NEAR(b.min[0], -1.5f, 1e-6);  // the handle
  EXPECT_GT(b.max[0], 1.7f);           // the spout
  EXPECT_GT(orientedVolume(teapot), 0);

  // The knob's top is a welded pole whose normal points straight up.
  const float* v = nullptr;
  teapot->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(const_cast<float**>(&v)));
  bool foundTop = false;
  for (DWORD i = 0; i < teapot->GetNumVertices(); ++i)
    if (v[i * 6 + 1] == b.max[1] && v[i * 6] == 0 && v[i * 6 + 2] == 0) {
      foundTop = true;
      EXPECT_NEAR(v[i * 6 + 4], 1.0f, 1e-5);
    }
  EXPECT_TRUE(foundTop);
  teapot->UnlockVertexBuffer();
  teapot->Release();
}

class TextMesh : public ::testing::Test {
 protected:
  ID3DXMesh* make(const wchar_t* face, const wchar_t* text, float extrusion,
                  GLYPHMETRICSFLOAT* metrics = nullptr) {
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontW(0, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_TT_ONLY_PRECIS, 0, ANTIALIASED_QUALITY, 0, face);
    HGDIOBJ previous = SelectObject(dc, font);
    ID3DXMesh* mesh = nullptr;
    D3DXCreateTextW(device.get(), dc, text, 0.001f, extrusion, &mesh, nullptr, metrics);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return mesh;
  }
  RecordingDevice device;
};

TEST_F(TextMesh, IsExtrudedFromMinusExtrusionToZeroAndFacesOutwards) {
  GLYPHMETRICSFLOAT metrics[2];
  ID3DXMesh* mesh = make(L"DejaVu Sans", L"Hi", 0.25f, metrics);
  ASSERT_NE(mesh, nullptr);
  EXPECT_GT(mesh->GetNumFaces(), 20u);
  const Bounds b = boundsOf(mesh);
  EXPECT_FLOAT_EQ(b.min[2], -0.25f);
  EXPECT_FLOAT_EQ(b.max[2], 0.0f);
  // Capital H of an ordinary face: on the baseline, about three quarters of an em high.
  EXPECT_NEAR(b.min[1], 0.0f, 0.01f);
  EXPECT_GT(b.max[1], 0.6f);
  EXPECT_LT(b.max[1], 0.9f);
  EXPECT_GT(metrics[0].gmfCellIncX, 0.5f);
  EXPECT_GT(b.max[0], metrics[0].gmfCellIncX);  // the i follows the H
  EXPECT_GT(orientedVolume(mesh), 0);
  mesh->Release();
}

TEST_F(TextMesh, UnknownFacesFallBackToTheDefaultFace) {
  ID3DXMesh* mesh = make(L"No Such Face At All", L"A", 0.1f);
  ASSERT_NE(mesh, nullptr);
  EXPECT_GT(mesh->GetNumFaces(), 0u);
  mesh->Release();
}

TEST_F(TextMesh, NothingToDrawGivesNoMesh) {
  EXPECT_EQ(make(L"DejaVu Sans", L"", 0.1f), nullptr);
  EXPECT_EQ(make(L"DejaVu Sans", L"   ", 0.1f), nullptr);
  ID3DXMesh* mesh = nullptr;
  HDC dc = GetDC(nullptr);  // no font selected
  EXPECT_EQ(D3DXCreateTextW(device.get(), dc, L"A", 0.001f, 0.1f, &mesh, nullptr, nullptr), E_FAIL);
  ReleaseDC(nullptr, dc);
}

}  // namespace
