// Calls with bad arguments are refused with D3DERR_INVALIDCALL and change nothing: no
// resource is made, no lock is granted outside a resource, no draw reads outside its data.
// Runs on the recording backend, since the checks are the front end's.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/gfx/recording_device.h"

namespace {

TEST(DeviceValidation, ResourceCreationRefusesImpossibleRequests) {
  RecordingDevice d;
  struct Case {
    UINT width, height, levels;
    DWORD usage;
    D3DFORMAT format;
    D3DPOOL pool;
  };
  // Each case must fail and must also write nullptr over the sentinel.
  const Case bad[] = {
      {0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},                       // empty
      {8, 8, 5, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},                       // 4 levels at most
      {8, 8, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED},                        // no format
      {8, 8, 1, 0, 12345, D3DPOOL_MANAGED},                                 // unknown format
      {8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},   // targets are DEFAULT
      {8, 8, 1, 0, D3DFMT_A8R8G8B8, 7},                                     // unknown pool
      {8, 8, 1, 0, D3DFMT_D16, D3DPOOL_DEFAULT},                            // depth needs its usage
      {1u << 20, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},                // too large
  };
  for (const Case& c : bad) {
    // Sentinel 1 shows the refusal clears the out-pointer rather than leaving it alone.
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_EQ(d->CreateTexture(c.width, c.height, c.levels, c.usage, c.format, c.pool, &texture, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(texture, nullptr);
  }
  IDirect3DVertexBuffer9* vb = nullptr;
  EXPECT_EQ(d->CreateVertexBuffer(0, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3DERR_INVALIDCALL);
  IDirect3DIndexBuffer9* ib = nullptr;
  // Index buffers take index formats only; a colour format is refused.
  EXPECT_EQ(d->CreateIndexBuffer(64, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &ib, nullptr), D3DERR_INVALIDCALL);
  // A declaration without its terminator within the maximum length is refused.
  std::vector<D3DVERTEXELEMENT9> endless(MAXD3DDECLLENGTH + 1, {0, 0, D3DDECLTYPE_FLOAT3, 0, 0, 0});
  IDirect3DVertexDeclaration9* decl = nullptr;
  EXPECT_EQ(d->CreateVertexDeclaration(endless.data(), &decl), D3DERR_INVALIDCALL);
}

TEST(DeviceValidation, LocksStayInsideTheResource) {
  RecordingDevice d;
  IDirect3DTexture9* texture = nullptr;
  // 16x8 with two levels: level 1 is 8x4.
  ASSERT_EQ(d->CreateTexture(16, 8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  D3DLOCKED_RECT locked;
  // right 17 exceeds width 16; left 4 > right 2 inverts the rect; left -1 is negative.
  const RECT outside{8, 0, 17, 4}, inverted{4, 4, 2, 6}, negative{-1, 0, 2, 2};
  for (const RECT* r : {&outside, &inverted, &negative})
    EXPECT_EQ(texture->LockRect(0, &locked, r, 0), D3DERR_INVALIDCALL);
  // Only levels 0 and 1 exist.
  EXPECT_EQ(texture->LockRect(2, &locked, nullptr, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);
  // A rectangle lock points at its first pixel with the level's pitch.
  ASSERT_EQ(texture->LockRect(1, &locked, nullptr, 0), D3D_OK);
  auto* base = static_cast<uint8_t*>(locked.pBits);
  // The pitch of level 1 is 8 pixels * 4 bytes = 32.
  EXPECT_EQ(locked.Pitch, 8 * 4);
  EXPECT_EQ(texture->LockRect(1, &locked, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
  texture->UnlockRect(1);
  const RECT inside{2, 1, 4, 3};
  ASSERT_EQ(texture->LockRect(1, &locked, &inside, 0), D3D_OK);
  // Rect {2, 1}: 1 row * 32 + 2 pixels * 4 = 40 bytes past the level's base.
  EXPECT_EQ(static_cast<uint8_t*>(locked.pBits), base + 1 * 32 + 2 * 4);
  texture->UnlockRect(1);
  texture->Release();

  // DXT levels lock whole blocks; the pitch is one row of blocks.
  ASSERT_EQ(d->CreateTexture(16, 16, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  // DXT1 packs 4x4 pixels into 8 bytes; 16 / 4 = 4 blocks * 8 = 32.
  EXPECT_EQ(locked.Pitch, 32);
  texture->UnlockRect(0);
  ASSERT_EQ(texture->LockRect(4, &locked, nullptr, 0), D3D_OK);  // 1x1 still holds a block
  EXPECT_EQ(locked.Pitch, 8);
  texture->UnlockRect(4);
  // left 1 is not a multiple of the 4-pixel block.
  const RECT unaligned{1, 0, 4, 4};
  EXPECT_EQ(texture->LockRect(0, &locked, &unaligned, 0), D3DERR_INVALIDCALL);
  texture->Release();

  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(d->CreateVertexBuffer(100, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
  void* data = nullptr;
  // 90 + 20 = 110 runs past the 100-byte buffer.
  EXPECT_EQ(vb->Lock(90, 20, &data, 0), D3DERR_INVALIDCALL);
  // An offset of 101 starts past the end even with size 0.
  EXPECT_EQ(vb->Lock(101, 0, &data, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
  ASSERT_EQ(vb->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);  // 0, 0 = everything
  std::memset(data, 0xAB, 100);
  EXPECT_EQ(vb->Unlock(), D3D_OK);
  D3DVERTEXBUFFER_DESC desc;
  vb->GetDesc(&desc);
  EXPECT_EQ(desc.Size, 100u);
  vb->Release();

  IDirect3DVolumeTexture9* volume = nullptr;
  ASSERT_EQ(d->CreateVolumeTexture(4, 4, 4, 1, 0, D3DFMT_L8, D3DPOOL_MANAGED, &volume, nullptr), D3D_OK);
  D3DLOCKED_BOX box;
  // back 5 exceeds the depth of 4.
  const D3DBOX tooDeep{0, 0, 4, 4, 0, 5};
  EXPECT_EQ(volume->LockBox(0, &box, &tooDeep, 0), D3DERR_INVALIDCALL);
  ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), D3D_OK);
  // L8 is 1 byte per texel: rows are 4 bytes, slices 4 * 4 = 16.
  EXPECT_EQ(box.RowPitch, 4);
  EXPECT_EQ(box.SlicePitch, 16);
  volume->UnlockBox(0);
  volume->Release();
}

TEST(DeviceValidation, DrawsNeverReachPastTheirBuffers) {
  RecordingDevice d;
  struct Vertex {
    float x, y, z;
  };
  IDirect3DVertexBuffer9* vb = nullptr;
  // Four 12-byte vertices make a 48-byte buffer.
  ASSERT_EQ(d->CreateVertexBuffer(4 * sizeof(Vertex), 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
  IDirect3DIndexBuffer9* ib = nullptr;
  ASSERT_EQ(d->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
  void* data = nullptr;
  ib->Lock(0, 0, &data, 0);
  const uint16_t indices[6] = {0, 1, 2, 2, 1, 9};  // 9 is past the four vertices
  std::memcpy(data, indices, sizeof indices);
  ib->Unlock();

  // Neither an FVF nor stream 0 is set yet.
  EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);  // nothing bound
  d->SetFVF(D3DFVF_XYZ);
  d->SetStreamSource(0, vb, 0, sizeof(Vertex));
  // A strip of 2 triangles reads vertices 0 to 3, exactly the four in the buffer.
  EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  // Starting at 1 the strip reads vertex 4, one past the end.
  EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2), D3DERR_INVALIDCALL);
  // A list of 2 triangles needs 6 vertices.
  EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL);
  // 7 is not a primitive type.
  EXPECT_EQ(d->DrawPrimitive(7, 0, 1), D3DERR_INVALIDCALL);
  // Stride 8 is below the 12 bytes D3DFVF_XYZ needs per vertex.
  d->SetStreamSource(0, vb, 0, 8);  // narrower than the FVF's vertex
  EXPECT_EQ(d->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3DERR_INVALIDCALL);
  d->SetStreamSource(0, vb, 0, sizeof(Vertex));

  d->SetIndices(ib);
  // One triangle reads indices 0, 1 and 2, all below NumVertices 4.
  EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1), D3D_OK);
  EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);  // index 9
  EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 0, 4, 0, 1), D3DERR_INVALIDCALL);  // 2 + 2 >= 4
  // Start index 4 plus 3 indices reaches 7, past the 6 stored.
  EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 4, 1), D3DERR_INVALIDCALL);  // past 6 indices

  const Vertex user[3] = {};
  const uint16_t userIndices[3] = {0, 1, 3};
  // Index 3 is outside NumVertices 3.
  EXPECT_EQ(d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, userIndices, D3DFMT_INDEX16, user,
                                      sizeof(Vertex)),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, sizeof(Vertex)), D3DERR_INVALIDCALL);
  // Drawing from user memory unbinds stream 0, as the original does.
  EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, user, sizeof(Vertex)), D3D_OK);
  // bound, offset and stride start non-zero so the Get must overwrite them.
  IDirect3DVertexBuffer9* bound = vb;
  UINT offset = 1, stride = 1;
  d->GetStreamSource(0, &bound, &offset, &stride);
  EXPECT_EQ(bound, nullptr);
  vb->Release();
  ib->Release();
}

TEST(DeviceValidation, StateIndicesOutOfRangeAreRefused) {
  RecordingDevice d(false);
  DWORD value;
  // D3DRS_TABLE_SIZE is one past the last render state.
  EXPECT_EQ(d->SetRenderState(D3DRS_TABLE_SIZE, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(d->GetRenderState(1000, &value), D3DERR_INVALIDCALL);
  EXPECT_EQ(d->SetTextureStageState(8, D3DTSS_COLOROP, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(d->SetSamplerState(16, D3DSAMP_MINFILTER, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(d->SetTexture(16, nullptr), D3DERR_INVALIDCALL);
  D3DMATRIX m{};
  // 512 lies beyond D3DTS_WORLDMATRIX(255).
  EXPECT_EQ(d->SetTransform(512, &m), D3DERR_INVALIDCALL);
  EXPECT_EQ(d->SetTransform(D3DTS_WORLD, nullptr), D3DERR_INVALIDCALL);
  const float plane[4] = {};
  EXPECT_EQ(d->SetClipPlane(6, plane), D3DERR_INVALIDCALL);
  // Width 65 exceeds the 64-pixel target.
  D3DVIEWPORT9 tooWide{0, 0, 65, 48, 0, 1};
  EXPECT_EQ(d->SetViewport(&tooWide), D3DERR_INVALIDCALL);
  // Without a depth buffer there is nothing to clear but colour.
  EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  // A rect count of 1 with a null rect array is refused.
  EXPECT_EQ(d->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(d->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
  IDirect3DSurface9* surface = nullptr;
  // No target was set at index 1, so the result is D3DERR_NOTFOUND rather than D3DERR_INVALIDCALL.
  EXPECT_EQ(d->GetRenderTarget(1, &surface), D3DERR_NOTFOUND);
  EXPECT_EQ(d->BeginScene(), D3D_OK);
  EXPECT_EQ(d->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(d->EndScene(), D3D_OK);
  EXPECT_EQ(d->EndScene(), D3DERR_INVALIDCALL);
}

TEST(DeviceValidation, SurfacesShareTheirTexturesReferenceCount) {
  RecordingDevice d;
  IDirect3DCubeTexture9* cube = nullptr;
  // Edge 8 with 2 levels: level 1 faces are 4x4.
  ASSERT_EQ(d->CreateCubeTexture(8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
  IDirect3DSurface9* face = nullptr;
  // Face values run 0 to 5.
  EXPECT_EQ(cube->GetCubeMapSurface(6, 0, &face), D3DERR_INVALIDCALL);
  ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Y, 1, &face), D3D_OK);
  D3DSURFACE_DESC desc;
  face->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 4u);
  EXPECT_EQ(cube->AddRef(), 3u);  // ours, the surface's, this one
  EXPECT_EQ(cube->Release(), 2u);
  EXPECT_EQ(cube->Release(), 1u);
  // Releasing the face drops the count it shares with the cube to 0.
  EXPECT_EQ(face->Release(), 0u);
}

}  // namespace
