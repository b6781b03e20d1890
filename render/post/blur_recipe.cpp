// The recipe's device calls keep a fixed order and fixed arguments: the pictures scripts get
// from it depend on both, down to where the scene is ended and begun again.
#include "render/post/blur_recipe.h"

#include <cstring>

#include "core/process_state.h"
#include "render/state/color_packing.h"
#include "render/state/state_trackers.h"
#include "render/textures/texture_natives.h"

namespace {

// Switches follow the ping-pong of the 17 quads; they are not derived from the offsets.
constexpr std::array<int32_t, kBlurQuadCount> kSwitches = {
    kSwitchNone, kSwitchNone, kSwitchNone, kSwitchToA,  kSwitchNone, kSwitchToB,
    kSwitchNone, kSwitchToB,  kSwitchNone, kSwitchToA,  kSwitchNone, kSwitchToB,
    kSwitchNone, kSwitchToB,  kSwitchNone, kSwitchToA,  kSwitchNone};

// The base quad (0, 0)-(W, H) with the offset added to all x or all y coordinates.  No
// half-pixel offset: quads sample between texels, which is part of the recipe's softness.
void writeQuad(BlurVertex* corners, float width, float height, const BlurQuad& quad) {
  // Only one axis moves: a horizontal quad shifts every x by the offset, a vertical one every y,
  // so an offset of 12.5 makes the quad span x 12.5 to W + 12.5.
  const float dx = quad.vertical ? 0.0f : static_cast<float>(quad.offset);
  const float dy = quad.vertical ? static_cast<float>(quad.offset) : 0.0f;
  // Corners in triangle-strip order (top left, top right, bottom left, bottom right), so the two
  // triangles drawn per quad cover the rectangle with texture coordinates 0 to 1.
  const BlurVertex base[4] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                              {width, 0, 0, 1, 0xFFFFFFFF, 1, 0},
                              {0, height, 0, 1, 0xFFFFFFFF, 0, 1},
                              {width, height, 0, 1, 0xFFFFFFFF, 1, 1}};
  for (int i = 0; i < 4; ++i) {
    corners[i] = base[i];
    corners[i].x += dx;
    corners[i].y += dy;
  }
}

// GetSurfaceLevel adds a reference that the caller must release; on failure the result stays null,
// which release() skips.
IDirect3DSurface9* topLevel(IDirect3DTexture9* texture) {
  IDirect3DSurface9* surface = nullptr;
  texture->GetSurfaceLevel(0, &surface);
  return surface;
}

// Each switch ends the scene, retargets and begins a new one, the order the recipe keeps; the
// other texture becomes the source so a quad never reads the surface it draws into.
void switchTarget(IDirect3DSurface9* target, IDirect3DTexture9* source) {
  device->EndScene();
  device->SetRenderTarget(0, target);
  device->BeginScene();
  device->SetTexture(0, source);
}

void release(IDirect3DSurface9* surface) {
  if (surface != nullptr) surface->Release();
}

}  // namespace

// The vertex buffer may be null when createBlur could not make it.
PostProcessData::~PostProcessData() {
  if (vertexBuffer != nullptr) vertexBuffer->Release();
}

std::array<BlurQuad, kBlurQuadCount> blurQuads(int width, double amount) {
  // For width 800 and amount 1, d = 6.25, so the loops below give offsets ±12.5 and ±25 from 2d,
  // then ±18.75 and ±37.5 from 3d.
  const double d = static_cast<float>(width) * 0.0078125 * amount;
  std::array<BlurQuad, kBlurQuadCount> quads{};
  // Quad 0 is the unshifted picture at weight 0.3; the other 16 come from 2 axes × 2 base offsets
  // × 4 shifts.
  quads[0] = {false, 0.0, 0.3f, kSwitches[0]};
  int next = 1;
  for (bool vertical : {false, true}) {
    for (double o : {2 * d, 3 * d}) {
      // Each base offset o gives ±o at weight 0.6 and ±2o at weight 0.45; the switch is taken from
      // kSwitches by the quad's position in the array, not by its offset.
      const BlurQuad stage[4] = {{vertical, o, 0.6f, 0},
                                 {vertical, -o, 0.6f, 0},
                                 {vertical, 2 * o, 0.45f, 0},
                                 {vertical, -2 * o, 0.45f, 0}};
      for (const BlurQuad& quad : stage) {
        quads[next] = quad;
        quads[next].targetSwitch = kSwitches[next];
        ++next;
      }
    }
  }
  return quads;
}

PostProcessHandle createBlur(int width, int height, double amount) {
  auto* data = new PostProcessData;
  const std::array<BlurQuad, kBlurQuadCount> quads = blurQuads(width, amount);
  for (int i = 0; i < kBlurQuadCount; ++i) {
    data->weights[i] = quads[i].weight;
    data->switches[i] = quads[i].targetSwitch;
  }
  // 17 quads × 112 bytes = 1904 bytes, one 4-vertex strip per quad, the same size as the corners
  // array copied in below.
  device->CreateVertexBuffer(data->bytesPerQuad * kBlurQuadCount, D3DUSAGE_WRITEONLY, data->fvf,
                             D3DPOOL_DEFAULT, &data->vertexBuffer, nullptr);
  void* bytes = nullptr;
  // If creation or locking fails the buffer is left null or unfilled, and the handle is returned
  // all the same.
  if (data->vertexBuffer != nullptr && SUCCEEDED(data->vertexBuffer->Lock(0, 0, &bytes, 0))) {
    BlurVertex corners[4 * kBlurQuadCount];
    for (int i = 0; i < kBlurQuadCount; ++i)
      writeQuad(&corners[4 * i], static_cast<float>(width), static_cast<float>(height), quads[i]);
    std::memcpy(bytes, corners, sizeof corners);
    data->vertexBuffer->Unlock();
  }
  data->renderTarget = getCommonRenderTarget(-1, 0, width, height);
  return ownedHandle<PostProcessHandle>(data);
}

void executePostProcess(const PostProcessData& data, IDirect3DTexture9* a, IDirect3DTexture9* b,
                        float intensity) {
  // Both surfaces and the saved target carry references; every path through this function reaches
  // their releases at the end.
  IDirect3DSurface9* surfaceA = topLevel(a);
  IDirect3DSurface9* surfaceB = topLevel(b);
  IDirect3DSurface9* old = nullptr;
  device->GetRenderTarget(0, &old);

  // Called from preRender there is no scene to end, and none must be left open afterwards.
  const bool inScene = SUCCEEDED(device->EndScene());
  // The first quads draw into B while sampling A, which is bound below.
  device->SetRenderTarget(0, surfaceB);
  device->BeginScene();

  device->SetTexture(0, a);
  device->SetFVF(data.fvf);
  device->SetStreamSource(0, data.vertexBuffer, 0, data.stride);

  // What is pushed here is popped only at the very end, after the sampler, depth-write and target
  // restores.
  renderStateTracker().push();
  textureStageTracker(0)->push();
  // Each quad is blended over what is already drawn by its alpha, and the alpha operation takes
  // that alpha from the texture factor alone, so the texture's own alpha plays no part.
  setTrackedRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  setTrackedRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  setTrackedRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  setTrackedTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  setTrackedTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
  setTrackedTextureStageState(0, D3DTSS_RESULTARG, D3DTA_CURRENT);

  constexpr D3DSAMPLERSTATETYPE kSaved[4] = {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER,
                                             D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV};
  DWORD saved[4] = {};
  for (int i = 0; i < 4; ++i) device->GetSamplerState(0, kSaved[i], &saved[i]);
  // Linear filtering softens the between-texel sampling; clamping keeps shifted quads from
  // wrapping edge texels round to the opposite side.
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);

  // B starts transparent black, so quad 0 at weight 0.3 is blended over nothing.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 0, 0);
  setTrackedRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
  DWORD zWrite = TRUE;
  // Depth writes are off for the quads, and the caller's setting is put back before returning.
  device->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);

  int32_t lastSwitch = kSwitchNone;
  // With the fixed switches, quads 0–2 draw into B, 3–4 into A, 5–8 into B, 9–10 into A, 11–14
  // into B and 15–16 into A; quadCount is also capped at the arrays' size.
  for (int i = 0; i < data.quadCount && i < kBlurQuadCount; ++i) {
    if (data.switches[i] == kSwitchToA) {
      switchTarget(surfaceA, b);
      lastSwitch = kSwitchToA;
    } else if (data.switches[i] == kSwitchToB) {
      switchTarget(surfaceB, a);
      lastSwitch = kSwitchToB;
    }
    // Only the factor's alpha is set: it is the quad's blend weight.
    device->SetRenderState(D3DRS_TEXTUREFACTOR, colorChannelByte(data.weights[i] * intensity) << 24);
    // Vertex 4i starts quad i's strip of two triangles in the shared buffer.
    device->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(data.primitiveType),
                          static_cast<UINT>(4 * i), data.primitivesPerQuad);
  }

  for (int i = 0; i < 4; ++i) device->SetSamplerState(0, kSaved[i], saved[i]);
  device->EndScene();
  // The glow must end in A: the fixed switches end on A, so no copy is made, while a sequence
  // ending in B would have B copied over A.
  if (lastSwitch != kSwitchToA)
    device->StretchRect(surfaceB, nullptr, surfaceA, nullptr, D3DTEXF_NONE);

  device->SetRenderState(D3DRS_ZWRITEENABLE, zWrite);
  device->SetRenderTarget(0, old);
  // The scene is reopened only when the caller had one open, so a call from preRender leaves none
  // open.
  if (inScene) device->BeginScene();
  device->SetTexture(0, nullptr);
  release(surfaceB);
  release(surfaceA);
  release(old);
  // The trackers are popped last, after the direct device restores above.
  renderStateTracker().pop();
  textureStageTracker(0)->pop();
}
