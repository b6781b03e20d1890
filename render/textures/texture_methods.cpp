// Texture methods: the lock-based ones go through LockedTopLevel, the drawing ones talk to the
// device directly and touch no state beyond what each one names.
#include "render/textures/texture_methods.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "core/demo_folder.h"
#include "core/process_state.h"
#include "render/state/camera_state.h"
#include "render/state/color_packing.h"
#include "render/textures/gaussian_blur.h"
#include "render/textures/texture_natives.h"
#include "render/textures/tileable_noise.h"
#include "platform/image/d3dx_texture.h"
#include "script/script_manager.h"

namespace {

// Level 0 of a 32-bit texture, locked for the lifetime of this object.
class LockedTopLevel {
 public:
  // Width and height are filled as soon as the description is read, even for formats that are then
  // refused. bits stays null unless the lock succeeds, and callers test bits before touching
  // pixels.
  LockedTopLevel(IDirect3DTexture9* texture, DWORD flags) : texture_(texture) {
    D3DSURFACE_DESC desc{};
    if (texture == nullptr || FAILED(texture->GetLevelDesc(0, &desc))) return;
    width = static_cast<int>(desc.Width);
    height = static_cast<int>(desc.Height);
    // Only 32-bit layouts are locked, because pixel and setPixel step four bytes per pixel.
    if (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8) return;
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, flags))) return;
    bits = static_cast<uint8_t*>(locked.pBits);
    pitch = static_cast<size_t>(locked.Pitch);
  }
  ~LockedTopLevel() {
    // Unlocks only what was locked. Copying is deleted, so the unlock happens exactly once.
    if (bits != nullptr) texture_->UnlockRect(0);
  }
  LockedTopLevel(const LockedTopLevel&) = delete;
  LockedTopLevel& operator=(const LockedTopLevel&) = delete;

  uint32_t pixel(int x, int y) const {
    uint32_t word;
    // Rows are pitch bytes apart, which may be more than width × 4. memcpy reads the word without
    // assuming alignment.
    std::memcpy(&word, bits + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4, 4);
    return word;
  }
  void setPixel(int x, int y, uint32_t word) {
    std::memcpy(bits + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4, &word, 4);
  }

  uint8_t* bits = nullptr;  // null when not locked
  size_t pitch = 0;
  int width = 0;
  int height = 0;

 private:
  IDirect3DTexture9* texture_;
};

// A value the script gave, as the byte trunc(|v| × 255); values beyond 1 keep their low 8 bits.
uint32_t fillByte(float v) { return colorChannelByte(std::fabs(v)); }

struct TransformedVertex {
  float x, y, z, rhw, u, v;
};
struct ClipSpaceVertex {
  float x, y, z, u, v;
};

template <class Vertex>
void drawOverlay(IDirect3DTexture9* texture, DWORD fvf, const Vertex (&quad)[4]) {
  // Depth writes are off so the overlay leaves the depth buffer unchanged. Afterwards they are set
  // back on, not to their earlier value.
  device->SetTexture(0, texture);
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device->SetFVF(fvf);
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
  device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

void drawTransformedQuad(IDirect3DTexture9* texture, float left, float top, float right,
                         float bottom) {
  // Pre-transformed screen positions with rhw 1. The strip order top-left, top-right, bottom-left,
  // bottom-right maps the whole texture once across the rectangle.
  const TransformedVertex quad[4] = {{left, top, 0, 1, 0, 0},
                                     {right, top, 0, 1, 1, 0},
                                     {left, bottom, 0, 1, 0, 1},
                                     {right, bottom, 0, 1, 1, 1}};
  drawOverlay(texture, D3DFVF_XYZRHW | D3DFVF_TEX1, quad);
}

void callScene(const std::string& scriplet, const std::string& function) {
  // Without a script manager nothing is drawn, but the caller's render-target and scene setup
  // still happens.
  if (ScriptManager* manager = ScriptManager::instance())
    callSceneFunction(*manager, scriplet, function);
}

}  // namespace

void textureSetCurrent(TextureHandle& texture, int stage) {
  if (texture) device->SetTexture(static_cast<DWORD>(stage), texture.get());
}

void textureRemoveCurrent(TextureHandle& texture, int stage) {
  if (texture) device->SetTexture(static_cast<DWORD>(stage), nullptr);
}

void textureFill(TextureHandle& texture, const std::string& scriplet, const std::string& function) {
  if (!texture) return;
  // Read-write lock. The script fills a vector of width × height × 4 values.
  LockedTopLevel level(texture.get(), 0);
  if (level.bits == nullptr) return;
  vectorN data(level.width * level.height * 4);
  if (ScriptManager* manager = ScriptManager::instance())
    callSceneFunctionWithObject(*manager, scriplet, function, level.width, level.height, &data);
  // The script may have resized its vector; missing values count as 0.
  for (int y = 0; y < level.height; ++y) {
    for (int x = 0; x < level.width; ++x) {
      const int k = 4 * (y * level.width + x);
      // Values 4k to 4k+3 go to bits 0–7, 8–15, 16–23 and 24–31, which in A8R8G8B8 are blue,
      // green, red and alpha. For example, (1, 0.5, 0, 1) gives 0xFF007FFF.
      level.setPixel(x, y, fillByte(data.get(k)) | fillByte(data.get(k + 1)) << 8 |
                               fillByte(data.get(k + 2)) << 16 | fillByte(data.get(k + 3)) << 24);
    }
  }
}

void textureGetTextureData(TextureHandle& texture, int mode, vectorN& data, int& width,
                           int& height) {
  if (!texture) return;
  // Read-only lock. Width and height are written before any data.
  LockedTopLevel level(texture.get(), D3DLOCK_READONLY);
  if (level.bits == nullptr) return;
  width = level.width;
  height = level.height;
  const size_t pixels = static_cast<size_t>(level.width) * level.height;
  // Mode 4 gives four floats per pixel (a, r, g, b), mode 5 gives three (r, g, b), and other modes
  // give one. For example, a 64×32 texture in mode 4 fills 8192 floats.
  const size_t perPixel = mode == 4 ? 4 : mode >= 5 ? 3 : 1;
  std::vector<float>& out = data.ownElements();
  // resize keeps existing elements and zeroes only the new ones. Modes outside 0–5 return here
  // with the vector sized but not written.
  out.resize(pixels * perPixel, 0.0f);
  if (mode < 0 || mode > 5) return;
  for (int y = 0; y < level.height; ++y) {
    for (int x = 0; x < level.width; ++x) {
      const uint32_t p = level.pixel(x, y);
      const float a = (p >> 24 & 255) / 255.0f, r = (p >> 16 & 255) / 255.0f,
                  g = (p >> 8 & 255) / 255.0f, b = (p & 255) / 255.0f;
      const size_t k = static_cast<size_t>(y) * level.width + x;
      switch (mode) {
        case 0: out[k] = r; break;
        case 1: out[k] = g; break;
        case 2: out[k] = b; break;
        case 3: out[k] = a; break;
        case 4: out[4 * k] = a; out[4 * k + 1] = r; out[4 * k + 2] = g; out[4 * k + 3] = b; break;
        case 5: out[3 * k] = r; out[3 * k + 1] = g; out[3 * k + 2] = b; break;
      }
    }
  }
}

void textureNoise(TextureHandle& texture, float scale, float octaves) {
  if (!texture) return;
  {
    // Discard lock: the old contents are not read, and the noise fill writes the level.
    LockedTopLevel level(texture.get(), D3DLOCK_DISCARD);
    if (level.bits == nullptr) return;
    fillTileableNoise(level.bits, level.pitch, level.width, level.height, scale,
                      noiseOctaveCount(octaves));
  }
  // Runs after the inner scope has unlocked level 0, so the mip levels are generated from the
  // finished noise.
  texture->GenerateMipSubLevels();
}

void textureBlur(TextureHandle& texture, float horizontal, float vertical, int flag) {
  if (!texture) return;
  LockedTopLevel level(texture.get(), 0);
  if (level.bits == nullptr) return;
  // Blurs level 0 in place. The mip levels below it are not regenerated here.
  blurPixels(level.bits, level.pitch, level.width, level.height, horizontal, vertical, flag);
}

void textureRenderToTexture(TextureHandle& texture, const std::string& scriplet,
                            const std::string& function, const color& clearColor) {
  if (!texture) return;
  IDirect3DSurface9* surface = nullptr;
  IDirect3DSurface9* previous = nullptr;
  // Without a surface nothing changes. Otherwise the current target is saved first so it can be
  // put back.
  if (FAILED(texture->GetSurfaceLevel(0, &surface))) return;
  device->GetRenderTarget(0, &previous);
  device->SetRenderTarget(0, surface);
  // Only the colour's r, g and b are used; alpha is always 255. The depth buffer cleared is the
  // current one, because the depth surface is not switched.
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                D3DCOLOR_ARGB(255, colorChannelByte(clearColor.r), colorChannelByte(clearColor.g),
                              colorChannelByte(clearColor.b)),
                1.0f, 0);
  device->BeginScene();
  callScene(scriplet, function);
  device->EndScene();
  // GetSurfaceLevel and GetRenderTarget each added a reference. Both are released here, after the
  // old target is back in place.
  device->SetRenderTarget(0, previous);
  surface->Release();
  if (previous != nullptr) previous->Release();
}

void textureRenderToTextureBlack(TextureHandle& texture, const std::string& scriplet,
                                 const std::string& function) {
  textureRenderToTexture(texture, scriplet, function, color(0, 0, 0, 0));
}

void textureRenderOverlay(TextureHandle& texture, int x, int y) {
  if (!texture) return;
  int width = 0, height = 0;
  // The quad is as large as the current render target, not the texture, with its top-left corner
  // at (x, y). If the size cannot be read, it stays 0 × 0.
  getRenderTargetSize(width, height);
  const float left = static_cast<float>(x), top = static_cast<float>(y);
  drawTransformedQuad(texture.get(), left, top, left + width, top + height);
}

void textureRenderOverlayForVertexShader(TextureHandle& texture, int, int) {
  if (!texture) return;
  // Both int arguments are ignored. The quad spans clip space from −1 to 1 and is untransformed,
  // so the current transforms or vertex shader place it.
  const ClipSpaceVertex quad[4] = {
      {-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {-1, -1, 0, 0, 1}, {1, -1, 0, 1, 1}};
  drawOverlay(texture.get(), D3DFVF_XYZ | D3DFVF_TEX1, quad);
}

void textureRenderScaledOverlay(TextureHandle& texture, float centerX, float centerY, float scaleX,
                                float scaleY) {
  if (!texture) return;
  const float width = static_cast<float>(screenWidth), height = static_cast<float>(screenHeight);
  // Centre offsets are fractions of the screen size, measured from the middle. For example, on
  // 800×600, center (0.25, 0) with scale (0.5, 0.5) gives a middle of (600, 300) and a quad from
  // (400, 150) to (800, 450).
  const float middleX = width * centerX + static_cast<float>(screenWidth / 2);
  const float middleY = height * centerY + static_cast<float>(screenHeight / 2);
  const float halfWidth = width * scaleX / 2, halfHeight = height * scaleY / 2;
  drawTransformedQuad(texture.get(), middleX - halfWidth, middleY - halfHeight,
                      middleX + halfWidth, middleY + halfHeight);
}

void textureCopyFromBackBuffer(TextureHandle& texture) {
  if (!texture) return;
  IDirect3DSurface9* backBuffer = nullptr;
  IDirect3DSurface9* surface = nullptr;
  // The current render target, whatever it is, is stretched with linear filtering onto level 0, so
  // the sizes need not match.
  device->GetRenderTarget(0, &backBuffer);
  texture->GetSurfaceLevel(0, &surface);
  if (backBuffer != nullptr && surface != nullptr)
    device->StretchRect(backBuffer, nullptr, surface, nullptr, D3DTEXF_LINEAR);
  if (backBuffer != nullptr) backBuffer->Release();
  if (surface != nullptr) surface->Release();
}

void textureCopyTo(TextureHandle& texture, TextureHandle& other) {
  if (!texture || !other) return;
  IDirect3DSurface9* source = nullptr;
  IDirect3DSurface9* destination = nullptr;
  texture->GetSurfaceLevel(0, &source);
  other->GetSurfaceLevel(0, &destination);
  // The whole source level 0 is copied to the destination's top-left corner.
  const POINT origin{0, 0};
  if (source != nullptr && destination != nullptr)
    device->UpdateSurface(source, nullptr, destination, &origin);
  if (source != nullptr) source->Release();
  if (destination != nullptr) destination->Release();
}

void textureGetSize(TextureHandle& texture, int& width, int& height) {
  if (!texture) return;
  D3DSURFACE_DESC desc{};
  // On failure, width and height keep the caller's values.
  if (FAILED(texture->GetLevelDesc(0, &desc))) return;
  width = static_cast<int>(desc.Width);
  height = static_cast<int>(desc.Height);
}

void cubeTextureRenderToFromPosition(CubeTextureHandle& texture, const vector3& position,
                                     float depthScale, const std::string& scriplet,
                                     const std::string& function) {
  if (!texture) return;
  struct Face {
    D3DXVECTOR3 look, up;
  };
  // Listed in D3DCUBEMAP_FACES order (+X, −X, +Y, −Y, +Z, −Z), because the face index is cast to
  // that enum. The ±Y faces use a different up vector, since it must not be parallel to the view
  // direction.
  static const Face kFaces[6] = {{{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}},
                                 {{0, 1, 0}, {0, 0, -1}}, {{0, -1, 0}, {0, 0, 1}},
                                 {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}};
  D3DMATRIX savedView{}, savedProjection{};
  IDirect3DSurface9* savedTarget = nullptr;
  IDirect3DSurface9* savedDepth = nullptr;
  // View, projection, render target and depth surface are saved so they can be restored after the
  // six faces are drawn.
  device->GetTransform(D3DTS_VIEW, &savedView);
  device->GetTransform(D3DTS_PROJECTION, &savedProjection);
  device->GetRenderTarget(0, &savedTarget);
  device->GetDepthStencilSurface(&savedDepth);

  D3DXMATRIX projection;
  // A 90° field of view with aspect 1 makes each face cover exactly its side of the cube. For
  // example, depthScale 2 gives a near plane of 1 and a far plane of 200.
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 1.0f, depthScale * 0.5f, depthScale * 100.0f);
  device->SetTransform(D3DTS_PROJECTION, &projection);
  // The camera state is set to the cube projection and keeps it after the call.
  cameraState.lastProjection = projection;

  const D3DXVECTOR3 eye(position);
  for (int face = 0; face < 6; ++face) {
    const D3DXVECTOR3 at(eye.x + kFaces[face].look.x, eye.y + kFaces[face].look.y,
                         eye.z + kFaces[face].look.z);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &kFaces[face].up);
    device->SetTransform(D3DTS_VIEW, &view);
    IDirect3DSurface9* surface = nullptr;
    texture->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, &surface);
    device->SetRenderTarget(0, surface);
    // Every face reuses the saved depth surface.
    device->SetDepthStencilSurface(savedDepth);
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00FF0000, 1.0f, 0);
    callScene(scriplet, function);
    device->EndScene();
    // GetCubeMapSurface added a reference, which is released once the face is drawn.
    if (surface != nullptr) surface->Release();
  }

  device->SetRenderTarget(0, savedTarget);
  device->SetTransform(D3DTS_VIEW, &savedView);
  device->SetTransform(D3DTS_PROJECTION, &savedProjection);
  // The saved references are released after the restore. The depth surface was never replaced, so
  // it needs no restore.
  if (savedTarget != nullptr) savedTarget->Release();
  if (savedDepth != nullptr) savedDepth->Release();
}

void cubeTextureSaveToFile(CubeTextureHandle& texture, const std::string& name) {
  if (!texture) return;
  const std::string path = writableDemoPath(name);
  // An empty path from writableDemoPath means the name was refused.
  if (path.empty()) {
    std::printf("WARNING saveToFile - refused name: %s\n", name.c_str());
    refuseDemoPath(name, "cubeTexture.saveToFile");
    return;
  }
  std::wstring wide;
  // Each byte becomes one wide character of the same value, so a character encoded in several
  // bytes becomes several wide characters.
  for (char c : path) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
  // Saved in DDS format. The result of the save is not reported.
  D3DXSaveTextureToFileW(wide.c_str(), D3DXIFF_DDS, texture.get(), nullptr);
}
