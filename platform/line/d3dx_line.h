// The screen-space line object of the graphics helper library (`ID3DXLine`), over the device:
// each segment of a polyline becomes a quad of the set pixel width in screen space, drawn as
// pre-transformed vertices through the device, so every caller's draw shows in the device's
// call log like any other.
//
// Use:
//   ID3DXLine* line = nullptr;
//   D3DXCreateLine(device, &line);
//   line->SetWidth(3.0f);
//   line->Begin();                                  // saves the states it changes
//   const D3DXVECTOR2 points[2] = {{10, 10}, {100, 40}};
//   line->Draw(points, 2, 0xFFFF0000);
//   line->End();                                    // puts them back
//   line->Release();
//
// Not here: patterns, GL-style lines, DrawTransform.  Anti-aliasing is a flag the object keeps
// and reports; the quads have hard edges, so it shows only where the device multisamples.
#pragma once

#include "platform/gfx/d3d9.h"
#include "platform/math/d3dx_math.h"

class ID3DXLine {
 public:
  explicit ID3DXLine(IDirect3DDevice9* device);
  ~ID3DXLine();
  ID3DXLine(const ID3DXLine&) = delete;
  ID3DXLine& operator=(const ID3DXLine&) = delete;

  ULONG AddRef() { return ++references_; }
  ULONG Release();
  HRESULT GetDevice(IDirect3DDevice9** device);

  HRESULT SetWidth(float width);
  float GetWidth() const { return width_; }
  HRESULT SetAntialias(BOOL antialias);
  BOOL GetAntialias() const { return antialias_; }

  // Begin sets what the quads need (no depth test, alpha blending, no culling, diffuse colour
  // only on stage 0, no texture) after saving the values it replaces; End restores them.
  HRESULT Begin();
  // Draws count − 1 segments through the points (pixels, origin top left).  Outside Begin/End
  // it brackets itself with them.
  HRESULT Draw(const D3DXVECTOR2* points, DWORD count, D3DCOLOR color);
  HRESULT End();

 private:
  struct SavedRenderState {
    D3DRENDERSTATETYPE state;
    DWORD value;
  };
  struct SavedStageState {
    D3DTEXTURESTAGESTATETYPE type;
    DWORD value;
  };

  IDirect3DDevice9* device_;
  ULONG references_ = 1;
  float width_ = 1.0f;
  BOOL antialias_ = FALSE;
  bool begun_ = false;
  SavedRenderState savedRenderStates_[5];
  SavedStageState savedStageStates_[4];
  IDirect3DBaseTexture9* savedTexture_ = nullptr;
  DWORD savedFvf_ = 0;
};

HRESULT D3DXCreateLine(IDirect3DDevice9* device, ID3DXLine** line);
