/*
 * Shows loading progress on the Direct3D device. initLoaderScreen reads the size of the current
 * render target and loads two pictures. Each drawLoaderFrame call then clears to a grey that
 * darkens as progress rises, draws the background picture at full width, draws the bar picture cut
 * to the progress fraction, and presents. initLoaderScreen must run first, because the quads take
 * their pixel size from loaderWidth and loaderHeight, which stay 0 until then.
 */
#include "app/loader_screen.h"

#include <cstdlib>

#include "core/process_state.h"
#include "platform/gfx/d3d9.h"
#include "platform/shell/keyboard.h"

int32_t loaderWidth = 0;
int32_t loaderHeight = 0;
TextureHandle loaderTexture;
TextureHandle loaderBarTexture;

void initLoaderScreen() {
  IDirect3DSurface9* target = nullptr;
  // The quads are sized from this surface, so they cover whatever back buffer the device was
  // created with.
  device->GetRenderTarget(0, &target);
  D3DSURFACE_DESC desc{};
  target->GetDesc(&desc);
  target->Release();
  loaderWidth = static_cast<int32_t>(desc.Width);
  loaderHeight = static_cast<int32_t>(desc.Height);

  loadTexture("loader.jpg", loaderTexture);
  loadTexture("loader_bar.jpg", loaderBarTexture);
}

void drawLoaderQuad(const TextureHandle& texture, float fraction) {
  // A picture that failed to load leaves an empty handle, which is skipped without touching any
  // device state.
  if (!texture) return;
  device->SetTexture(0, texture.get());
  // Depth testing is off so the flat quad cannot be hidden by depth left in the buffer; only Z
  // writes are turned back on afterwards.
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

  struct Vertex {
    float x, y, z, rhw, u, v;
  };
  const float w = static_cast<float>(loaderWidth);
  const float h = static_cast<float>(loaderHeight);
  // The right edge and the right texture coordinate follow the fraction together, so the
  // picture is cut off rather than squeezed.
  const Vertex quad[4] = {
      {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
      {w * fraction, 0.0f, 0.0f, 1.0f, fraction, 0.0f},
      {0.0f, h, 0.0f, 1.0f, 0.0f, 1.0f},
      {w * fraction, h, 0.0f, 1.0f, fraction, 1.0f},
  };
  // XYZRHW vertices are already in screen pixels, so no transform is applied.
  device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
  // Four strip vertices make the two triangles of one rectangle.
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
  device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

void drawLoaderFrame(float progress) {
  // Escape is polled once per loading frame and ends the process with code 1.
  if (GetAsyncKeyState(VK_ESCAPE)) std::exit(1);
  device->BeginScene();
  // A progress outside 0..1 would make the conversion undefined; the grey stays in range.
  double remaining = 1.0 - progress;
  // The negated test also catches NaN. For progress 0.25: remaining 0.75, grey 191.
  if (!(remaining >= 0.0)) remaining = 0.0;
  if (remaining > 1.0) remaining = 1.0;
  const DWORD grey = static_cast<DWORD>(255.0 * remaining);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, grey, grey, grey), 1.0f, 0);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
  drawLoaderQuad(loaderTexture, 1.0f);
  // With progress 0.5, the bar covers the left half of the screen and shows the left half of its
  // picture.
  drawLoaderQuad(loaderBarTexture, progress);
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
}
