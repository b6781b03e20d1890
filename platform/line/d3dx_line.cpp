/*
 * Implements a reference-counted line object that turns each segment of a polyline into a
 * screen-space quad and draws it through the device as pre-transformed coloured vertices. Begin
 * saves the render states, stage-0 texture stage states, texture and vertex format it is about to
 * override into member fields, then sets its own values. End writes the saved values back and
 * clears begun_. Draw calls Begin and End itself when the caller has not. The object holds one
 * device reference from construction to destruction, and Release deletes the object when its own
 * count reaches zero.
 */
#include "platform/line/d3dx_line.h"

#include <cmath>

namespace {

// D3DFVF_XYZRHW | D3DFVF_DIFFUSE
struct LineVertex {
  // Screen pixels with rhw 1, so the device applies no transform.
  float x, y, z, rhw;
  D3DCOLOR color;
};
constexpr DWORD kLineVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// Paired by index with kRenderValues; Begin saves and sets them in this order.
constexpr D3DRENDERSTATETYPE kRenderStates[5] = {D3DRS_ZENABLE, D3DRS_ALPHABLENDENABLE,
                                                 D3DRS_SRCBLEND, D3DRS_DESTBLEND,
                                                 D3DRS_CULLMODE};
constexpr DWORD kRenderValues[5] = {D3DZB_FALSE, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
                                    D3DCULL_NONE};
constexpr D3DTEXTURESTAGESTATETYPE kStageStates[4] = {D3DTSS_COLOROP, D3DTSS_COLORARG1,
                                                      D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1};
constexpr DWORD kStageValues[4] = {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTOP_SELECTARG1,
                                   D3DTA_DIFFUSE};

}  // namespace

ID3DXLine::ID3DXLine(IDirect3DDevice9* device) : device_(device) { device_->AddRef(); }

ID3DXLine::~ID3DXLine() {
  // Destroying the object between Begin and End still puts the device's states back before the
  // device is released.
  if (begun_) End();
  device_->Release();
}

ULONG ID3DXLine::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT ID3DXLine::GetDevice(IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *device = device_;
  return D3D_OK;
}

HRESULT ID3DXLine::SetWidth(float width) {
  // The negated comparison refuses NaN as well as negative widths.
  if (!(width >= 0.0f)) return D3DERR_INVALIDCALL;
  width_ = width;
  return D3D_OK;
}

HRESULT ID3DXLine::SetAntialias(BOOL antialias) {
  antialias_ = antialias;
  return D3D_OK;
}

HRESULT ID3DXLine::Begin() {
  if (begun_) return D3DERR_INVALIDCALL;
  for (int i = 0; i < 5; ++i) {
    savedRenderStates_[i].state = kRenderStates[i];
    device_->GetRenderState(kRenderStates[i], &savedRenderStates_[i].value);
    device_->SetRenderState(kRenderStates[i], kRenderValues[i]);
  }
  for (int i = 0; i < 4; ++i) {
    savedStageStates_[i].type = kStageStates[i];
    device_->GetTextureStageState(0, kStageStates[i], &savedStageStates_[i].value);
    device_->SetTextureStageState(0, kStageStates[i], kStageValues[i]);
  }
  device_->GetTexture(0, &savedTexture_);
  device_->SetTexture(0, nullptr);
  device_->GetFVF(&savedFvf_);
  device_->SetFVF(kLineVertexFormat);
  begun_ = true;
  return D3D_OK;
}

HRESULT ID3DXLine::Draw(const D3DXVECTOR2* points, DWORD count, D3DCOLOR color) {
  if (!points || count < 2) return D3DERR_INVALIDCALL;
  const bool bracket = !begun_;
  // Begin cannot fail here because begun_ is false.
  if (bracket) Begin();
  const float halfWidth = width_ * 0.5f;
  for (DWORD i = 0; i + 1 < count; ++i) {
    const D3DXVECTOR2 from = points[i], to = points[i + 1];
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Coincident points, or a NaN length, would divide by zero below, so the segment is skipped.
    if (!(length > 0.0f)) continue;
    // Half the width to either side of the segment, across it.
    const float nx = -dy / length * halfWidth, ny = dx / length * halfWidth;
    // For example, (10,10) to (100,40) at width 3 gives length 94.87 and an offset of (-0.47,
    // 1.42). The order from+, to+, from-, to- forms the two triangles of the strip.
    const LineVertex quad[4] = {{from.x + nx, from.y + ny, 0.0f, 1.0f, color},
                                {to.x + nx, to.y + ny, 0.0f, 1.0f, color},
                                {from.x - nx, from.y - ny, 0.0f, 1.0f, color},
                                {to.x - nx, to.y - ny, 0.0f, 1.0f, color}};
    device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LineVertex));
  }
  if (bracket) End();
  return D3D_OK;
}

HRESULT ID3DXLine::End() {
  if (!begun_) return D3DERR_INVALIDCALL;
  for (const SavedRenderState& saved : savedRenderStates_)
    device_->SetRenderState(saved.state, saved.value);
  for (const SavedStageState& saved : savedStageStates_)
    device_->SetTextureStageState(0, saved.type, saved.value);
  device_->SetTexture(0, savedTexture_);
  // Releases the reference taken by GetTexture in Begin, after SetTexture has put the texture
  // back.
  if (savedTexture_) savedTexture_->Release();
  savedTexture_ = nullptr;
  device_->SetFVF(savedFvf_);
  begun_ = false;
  return D3D_OK;
}

HRESULT D3DXCreateLine(IDirect3DDevice9* device, ID3DXLine** line) {
  if (!device || !line) return D3DERR_INVALIDCALL;
  *line = new ID3DXLine(device);
  return D3D_OK;
}
