// Each preset is written as its list of tracked changes, in the order they reach the device.
#include "render/state/render_state_functions.h"

#include <cstring>
#include <initializer_list>

#include "core/process_state.h"
#include "platform/gfx/d3d9.h"
#include "render/state/clear_color.h"
#include "render/state/color_packing.h"
#include "render/state/rejection_report.h"
#include "render/state/state_trackers.h"

namespace {

// Texture stages are zero or above, so -1 can never be mistaken for a stage.
constexpr int kRender = -1;  // a change of a render state rather than of a stage's state

// One step of a preset: a texture stage or kRender, plus the state and value for the matching
// tracker.
struct TrackedChange {
  int stage;
  DWORD state;
  DWORD value;
};

// Steps go to the trackers in list order, so a later entry for the same state wins. Stage numbers
// are not checked here: presets use fixed stages, and callers validate any stage that comes from a
// script.
void applyTracked(std::initializer_list<TrackedChange> changes) {
  for (const TrackedChange& change : changes) {
    if (change.stage == kRender)
      setTrackedRenderState(change.state, change.value);
    else
      setTrackedTextureStageState(change.stage, change.state, change.value);
  }
}

// Float render states such as FOGSTART take the float's bit pattern in a DWORD. memcpy copies the
// bits without converting, so 1.0f becomes 0x3F800000.
DWORD floatBits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

DWORD flag(int value) { return value != 0 ? TRUE : FALSE; }

// The texture factor of the alpha presets: trunc(f × 255) in the alpha byte, colour 0.
DWORD alphaFactor(float factor) { return colorChannelByte(factor) << 24; }

// A stage counts as valid exactly when the tracker lookup gives a tracker for it. Otherwise a
// warning is printed and the caller does nothing.
bool acceptStage(const char* function, int stage) {
  if (textureStageTracker(stage) != nullptr) return true;
  reportRejectedCall(function, "invalid texture stage", stage);
  return false;
}

}  // namespace

// These read and write the device transforms themselves, not the camera record.
void getWorldMatrix(matrix4& out) { device->GetTransform(D3DTS_WORLD, &out); }
void getViewMatrix(matrix4& out) { device->GetTransform(D3DTS_VIEW, &out); }
void getProjectionMatrix(matrix4& out) { device->GetTransform(D3DTS_PROJECTION, &out); }
void setWorldMatrix(const matrix4& in) { device->SetTransform(D3DTS_WORLD, &in); }

// The colour's alpha is ignored. Channels wrap instead of clamping: r = 1.2 gives trunc(306) &
// 0xFF = 50.
void setClearColor(const color& in) {
  demoClearColor.red = static_cast<int32_t>(colorChannelByte(in.r));
  demoClearColor.green = static_cast<int32_t>(colorChannelByte(in.g));
  demoClearColor.blue = static_cast<int32_t>(colorChannelByte(in.b));
}

// Clears only the depth buffer, to 1.0; the colour argument plays no part with this flag.
void clearZBuffer() { device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0); }
void DXbeginScene() { device->BeginScene(); }
void DXendScene() { device->EndScene(); }

// Alpha is forced to 1, so (1, 0.5, 0) packs as 0xFFFF7F00.
void clearColorBuffer(const color& in) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET, packColor(1.0f, in.r, in.g, in.b), 1.0f, 0);
}

void clearAllBuffers(const color& in) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, packColor(1.0f, in.r, in.g, in.b),
                1.0f, 0);
}

// Stages outside 0..7 are dropped without a warning, and the transform is set untracked.
void setTextureMatrix(int stage, const matrix4& in) {
  if (stage < 0 || stage > 7) return;
  device->SetTransform(D3DTS_TEXTURE0 + static_cast<DWORD>(stage), &in);
}

void enableTextureMatrix(int stage, int on) {
  if (!acceptStage("enableTextureMatrix", stage)) return;
  setTrackedTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS,
                              on != 0 ? D3DTTFF_COUNT3 : D3DTTFF_DISABLE);
}

// A valid index enables the light through the tracker and also switches lighting on.
void enableLight(int index, int on) {
  if (index < 0 || index >= kDeviceLightCount) {
    reportRejectedCall("enableLight", "invalid light index", index);
    return;
  }
  setTrackedLightEnable(static_cast<DWORD>(index), flag(on));
  setTrackedRenderState(D3DRS_LIGHTING, TRUE);
}

// Unlike the clears, the ambient colour keeps the script colour's own alpha.
void setGlobalAmbient(const color& in) {
  setTrackedRenderState(D3DRS_AMBIENT, packColor(in.a, in.r, in.g, in.b));
  setTrackedRenderState(D3DRS_LIGHTING, TRUE);
}

void setSpecularEnabled(int on) { setTrackedRenderState(D3DRS_SPECULARENABLE, flag(on)); }

// Fog is set directly and untracked, so it persists until disableFog. Start and end are passed as
// bit patterns for linear table fog.
void enableFog(const color& in, const float& start, const float& end) {
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  device->SetRenderState(D3DRS_FOGCOLOR, packColor(in.a, in.r, in.g, in.b));
  device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
  device->SetRenderState(D3DRS_FOGSTART, floatBits(start));
  device->SetRenderState(D3DRS_FOGEND, floatBits(end));
}

void disableFog() { device->SetRenderState(D3DRS_FOGENABLE, FALSE); }

void drawOp_enableZ(int on) { setTrackedRenderState(D3DRS_ZENABLE, flag(on)); }
void drawOp_enableZwrite(int on) { setTrackedRenderState(D3DRS_ZWRITEENABLE, flag(on)); }
void drawOp_CCWCull() { setTrackedRenderState(D3DRS_CULLMODE, D3DCULL_CCW); }
void drawOp_CWCull() { setTrackedRenderState(D3DRS_CULLMODE, D3DCULL_CW); }
void drawOp_noCull() { setTrackedRenderState(D3DRS_CULLMODE, D3DCULL_NONE); }

// Both states go straight to the device: wireframe with a slope-scaled depth bias of -0.6, or
// solid with the bias back to 0.
void drawOp_setWireframe(int on) {
  device->SetRenderState(D3DRS_FILLMODE, on != 0 ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
  device->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, floatBits(on != 0 ? -0.6f : 0.0f));
}

// The equation always goes to device clip plane 0, and enable value 1 turns on only that plane.
// Off writes 0, which turns off every user clip plane.
void drawOp_clipPlane(int on, int plane, float a, float b, float c, float d) {
  if (on != 0) {
    const float equation[4] = {a, b, c, d};
    device->SetClipPlane(0, equation);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
  } else {
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
  }
}

void pushRenderState() { renderStateTracker().push(); }

// Popping an empty tracker changes nothing and prints a warning.
void popRenderState() {
  if (!renderStateTracker().pop()) reportRejectedCall("popRenderState", "nothing pushed");
}

void pushTextureStageState(int stage) {
  if (acceptStage("pushTextureStageState", stage)) textureStageTracker(stage)->push();
}

void popTextureStageState(int stage) {
  if (!acceptStage("popTextureStageState", stage)) return;
  if (!textureStageTracker(stage)->pop())
    reportRejectedCall("popTextureStageState", "nothing pushed on stage", stage);
}

// Stage 0 outputs the texture's colour and alpha unlit.
void textureOp_null() {
  applyTracked({{0, D3DTSS_COLOROP, D3DTOP_SELECTARG1},
                {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
                {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
                {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
                {0, D3DTSS_RESULTARG, D3DTA_CURRENT}});
}

// Stage 0 multiplies the texture by the lit diffuse colour; normals are renormalized for the
// lighting.
void textureOp_stdLighting() {
  applyTracked({{0, D3DTSS_COLOROP, D3DTOP_MODULATE},
                {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
                {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
                {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
                {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
                {0, D3DTSS_RESULTARG, D3DTA_CURRENT},
                {kRender, D3DRS_NORMALIZENORMALS, TRUE}});
}

// Scale 2 picks MODULATE2X, 3 picks MODULATE4X, and any other value plain MODULATE. The factor
// byte is repeated into all four channels, so 0.5 gives 0x7F7F7F7F. Stage 0's alpha operation is
// left as it was.
void textureOp_modulate(int scale, float factor) {
  const DWORD op = scale == 2 ? D3DTOP_MODULATE2X : scale == 3 ? D3DTOP_MODULATE4X : D3DTOP_MODULATE;
  const DWORD v = colorChannelByte(factor);
  applyTracked({{0, D3DTSS_COLOROP, op},
                {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
                {0, D3DTSS_COLORARG2, D3DTA_TFACTOR},
                {kRender, D3DRS_ALPHABLENDENABLE, TRUE},
                {kRender, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                {kRender, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
                {kRender, D3DRS_TEXTUREFACTOR, v << 24 | v << 16 | v << 8 | v}});
}

// The op, arguments and result are raw device values, passed through unchecked. The stage reads
// texture coordinate set 0. Stage 0 alpha comes from its texture, stage 1 alpha is disabled, and
// stage 2 is disabled entirely.
void textureOp_customColorStage(int stage, int op, int arg1, int arg2, int result) {
  if (!acceptStage("textureOp_customColorStage", stage)) return;
  applyTracked({{stage, D3DTSS_COLOROP, static_cast<DWORD>(op)},
                {stage, D3DTSS_COLORARG1, static_cast<DWORD>(arg1)},
                {stage, D3DTSS_COLORARG2, static_cast<DWORD>(arg2)},
                {stage, D3DTSS_RESULTARG, static_cast<DWORD>(result)},
                {stage, D3DTSS_TEXCOORDINDEX, 0},
                {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
                {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
                {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
                {2, D3DTSS_COLOROP, D3DTOP_DISABLE},
                {2, D3DTSS_ALPHAOP, D3DTOP_DISABLE}});
}

// Sets only the given stage's alpha operation and arguments, as raw device values.
void textureOp_customAlphaStage(int stage, int op, int arg1, int arg2) {
  if (!acceptStage("textureOp_customAlphaStage", stage)) return;
  applyTracked({{stage, D3DTSS_ALPHAOP, static_cast<DWORD>(op)},
                {stage, D3DTSS_ALPHAARG1, static_cast<DWORD>(arg1)},
                {stage, D3DTSS_ALPHAARG2, static_cast<DWORD>(arg2)}});
}

// The result is destination × source colour, since the source weight is zero.
void blendOp_colorBurn() {
  applyTracked({{kRender, D3DRS_SRCBLEND, D3DBLEND_ZERO},
                {kRender, D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR},
                {kRender, D3DRS_ALPHABLENDENABLE, TRUE}});
}

// Stage 0 writes the texture into the TEMP register. Stage 1 takes its colour from TEMP and its
// alpha from its own texture; both stages use coordinate set 0. The result blends by that alpha.
void blendOp_2stageModulateAlpha() {
  applyTracked({{0, D3DTSS_COLOROP, D3DTOP_SELECTARG1},
                {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
                {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
                {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
                {0, D3DTSS_RESULTARG, D3DTA_TEMP},
                {1, D3DTSS_COLOROP, D3DTOP_SELECTARG2},
                {1, D3DTSS_COLORARG2, D3DTA_TEMP},
                {1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
                {1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
                {1, D3DTSS_RESULTARG, D3DTA_CURRENT},
                {kRender, D3DRS_ALPHABLENDENABLE, TRUE},
                {kRender, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                {kRender, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
                {0, D3DTSS_TEXCOORDINDEX, 0},
                {1, D3DTSS_TEXCOORDINDEX, 0}});
}

// Blending is switched off, but the factors are left at ONE/ONE. Stage 0 alpha comes from the
// texture again.
void blendOp_null() {
  applyTracked({{kRender, D3DRS_SRCBLEND, D3DBLEND_ONE},
                {kRender, D3DRS_DESTBLEND, D3DBLEND_ONE},
                {kRender, D3DRS_ALPHABLENDENABLE, FALSE},
                {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
                {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
                {0, D3DTSS_RESULTARG, D3DTA_CURRENT}});
}

void blendOp_additiveBlending() {
  applyTracked({{kRender, D3DRS_SRCBLEND, D3DBLEND_ONE},
                {kRender, D3DRS_DESTBLEND, D3DBLEND_ONE},
                {kRender, D3DRS_ALPHABLENDENABLE, TRUE}});
}

// The result is source × (1 − destination) + destination, so destination 0.8 and source 0.5 give
// 0.5 × 0.2 + 0.8 = 0.9.
void blendOp_additiveBlendingNoSaturate() {
  applyTracked({{kRender, D3DRS_SRCBLEND, D3DBLEND_INVDESTCOLOR},
                {kRender, D3DRS_DESTBLEND, D3DBLEND_ONE},
                {kRender, D3DRS_ALPHABLENDENABLE, TRUE}});
}

// Colour comes from the texture and alpha from the factor. A factor of 0.25 gives TFACTOR
// 0x3F000000, an alpha of 63/255, which scales the added colour.
void blendOp_additiveBlendingFactor(float factor) {
  applyTracked({{kRender, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                {kRender, D3DRS_DESTBLEND, D3DBLEND_ONE},
                {kRender, D3DRS_ALPHABLENDENABLE, TRUE},
                {kRender, D3DRS_TEXTUREFACTOR, alphaFactor(factor)},
                {0, D3DTSS_COLOROP, D3DTOP_SELECTARG1},
                {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
                {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
                {0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR},
                {0, D3DTSS_RESULTARG, D3DTA_CURRENT}});
}

// Only alpha is replaced by the factor; stage 0's colour setup is left untouched.
void blendOp_blend(float factor) {
  applyTracked({{kRender, D3DRS_ALPHABLENDENABLE, TRUE},
                {kRender, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                {kRender, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
                {kRender, D3DRS_TEXTUREFACTOR, alphaFactor(factor)},
                {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
                {0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR},
                {0, D3DTSS_RESULTARG, D3DTA_CURRENT}});
}

// Plain source-alpha blending over whatever stage setup is current.
void blendOp_alphaDecal(float factor) {
  applyTracked({{kRender, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                {kRender, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
                {kRender, D3DRS_ALPHABLENDENABLE, TRUE}});
}

// Writes the factor into stage 0's alpha only; the blend states are left as they are.
void blendOp_writeAlphaValue(float factor) {
  applyTracked({{kRender, D3DRS_TEXTUREFACTOR, alphaFactor(factor)},
                {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
                {0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR}});
}

// Weights by the render target's alpha: source × destination alpha + destination × (1 −
// destination alpha).
void blendOp_decalTargetAlpha() {
  applyTracked({{kRender, D3DRS_SRCBLEND, D3DBLEND_DESTALPHA},
                {kRender, D3DRS_DESTBLEND, D3DBLEND_INVDESTALPHA},
                {kRender, D3DRS_ALPHABLENDENABLE, TRUE}});
}
