// A device of W x H on the offscreen GL context, for pixel tests: draw with the device,
// then read pixels of render target 0 (top-left origin) through GetRenderTargetData, the way
// an application of the original would.  Also small helpers for pre-transformed quads.
//
// Use:
//   OffscreenDevice d(64, 64);                  // X8R8G8B8 back buffer, D24S8 depth
//   d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0);
//   EXPECT_EQ(d.pixel(0, 0), 0x112233u);        // ARGB, alpha masked for X8 formats
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/d3d9.h"
#include "platform/math/d3dx_math.h"
#include "tests/platform/gfx/present_parameters.h"

struct ScreenVertex {  // D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
constexpr DWORD kScreenVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class OffscreenDevice {
 public:
  OffscreenDevice(UINT width, UINT height, D3DFORMAT backBuffer = D3DFMT_X8R8G8B8,
                  D3DFORMAT depth = D3DFMT_D24S8) {
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS params = testPresentParameters(width, height, backBuffer, depth);
    if (d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                           D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device_) != D3D_OK)
      device_ = nullptr;
    width_ = width;
    height_ = height;
    if (device_) {
      // The states most pixel tests want: unlit, uncull, no depth unless asked.
      device_->SetRenderState(D3DRS_LIGHTING, FALSE);
      device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
      device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    }
  }
  ~OffscreenDevice() {
    if (device_) device_->Release();
    d3d_->Release();
  }
  OffscreenDevice(const OffscreenDevice&) = delete;
  OffscreenDevice& operator=(const OffscreenDevice&) = delete;

  IDirect3DDevice9* operator->() const { return device_; }
  IDirect3DDevice9* get() const { return device_; }
  explicit operator bool() const { return device_ != nullptr; }
  UINT width() const { return width_; }
  UINT height() const { return height_; }

  // Every pixel of render target 0 as ARGB, rows top first; alpha forced to 0 for formats
  // without alpha (as the reference tests compare 0x00RRGGBB).
  std::vector<D3DCOLOR> pixels() const {
    IDirect3DSurface9* target = nullptr;
    device_->GetRenderTarget(0, &target);
    D3DSURFACE_DESC desc;
    target->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                         &copy, nullptr);
    device_->GetRenderTargetData(target, copy);
    D3DLOCKED_RECT locked;
    copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    std::vector<D3DCOLOR> result(size_t(desc.Width) * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y)
      for (UINT x = 0; x < desc.Width; ++x) {
        const auto* row = static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch;
        D3DCOLOR c = 0;
        if (desc.Format == D3DFMT_A8R8G8B8 || desc.Format == D3DFMT_X8R8G8B8) {
          c = D3DCOLOR(row[x * 4]) | D3DCOLOR(row[x * 4 + 1]) << 8 | D3DCOLOR(row[x * 4 + 2]) << 16 |
              D3DCOLOR(row[x * 4 + 3]) << 24;
          if (desc.Format == D3DFMT_X8R8G8B8) c &= 0x00FFFFFF;
        }
        result[size_t(y) * desc.Width + x] = c;
      }
    copy->UnlockRect();
    copy->Release();
    target->Release();
    return result;
  }

  D3DCOLOR pixel(UINT x, UINT y) const { return pixels()[size_t(y) * width_ + x]; }

  // The world at the origin, a camera at `eye` looking at `at`, a square perspective of
  // `fieldOfView` radians out to `zFar`. Returns view × projection, which takes a world point to
  // clip space.
  D3DXMATRIX lookAt(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up,
                    float fieldOfView, float zFar = 100.0f) const {
    D3DXMATRIX world, view, projection;
    D3DXMatrixIdentity(&world);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, fieldOfView, 1.0f, 0.1f, zFar);
    device_->SetTransform(D3DTS_WORLD, &world);
    device_->SetTransform(D3DTS_VIEW, &view);
    device_->SetTransform(D3DTS_PROJECTION, &projection);
    return view * projection;
  }

  // A pre-transformed quad from (x0, y0) to (x1, y1), corners clockwise on screen.
  void drawQuad(float x0, float y0, float x1, float y1, D3DCOLOR color, float z = 0.5f,
                float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f) const {
    const ScreenVertex quad[4] = {{x0, y0, z, 1.0f, color, u0, v0},
                                  {x1, y0, z, 1.0f, color, u1, v0},
                                  {x0, y1, z, 1.0f, color, u0, v1},
                                  {x1, y1, z, 1.0f, color, u1, v1}};
    device_->SetFVF(kScreenVertexFvf);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
  }

 private:
  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  UINT width_ = 0, height_ = 0;
};

// Channel-wise comparison of two ARGB colours within `tolerance` per channel.
inline ::testing::AssertionResult colorNear(D3DCOLOR actual, D3DCOLOR expected, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
    if (a - e > tolerance || e - a > tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not within "
                                           << std::dec << tolerance << " of 0x" << std::hex
                                           << expected;
  }
  return ::testing::AssertionSuccess();
}
