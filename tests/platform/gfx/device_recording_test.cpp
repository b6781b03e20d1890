// The recording backend: a fresh device answers the reference default states, every call is
// logged with its arguments, and Get* answers from the same tables the GL device uses.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "tests/platform/gfx/recording_device.h"

namespace {

constexpr DWORD kOne = 0x3F800000;  // 1.0f

// Walks every index below D3DRS_TABLE_SIZE, including gaps between defined states. Each index
// expects its value from nonZero, or 0 when it is not listed. D3DRS_POINTSIZE_MAX is the one
// exception, since it follows the device caps.
TEST(DeviceDefaults, RenderStatesMatchTheReferenceTable) {
  struct Case {
    DWORD state, value;
  };
  // Every defined render state; the ones not listed default to 0.
  const Case nonZero[] = {
      {D3DRS_ZENABLE, D3DZB_TRUE}, {D3DRS_FILLMODE, D3DFILL_SOLID}, {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
      {D3DRS_ZWRITEENABLE, TRUE}, {D3DRS_LASTPIXEL, TRUE}, {D3DRS_SRCBLEND, D3DBLEND_ONE},
      {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_CULLMODE, D3DCULL_CCW}, {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
      {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS}, {D3DRS_FOGEND, kOne}, {D3DRS_FOGDENSITY, kOne},
      {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP}, {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
      {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP}, {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
      {D3DRS_STENCILMASK, 0xFFFFFFFF}, {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
      {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF}, {D3DRS_CLIPPING, TRUE}, {D3DRS_LIGHTING, TRUE},
      {D3DRS_COLORVERTEX, TRUE}, {D3DRS_LOCALVIEWER, TRUE}, {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
      {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2}, {D3DRS_POINTSIZE, kOne}, {D3DRS_POINTSIZE_MIN, kOne},
      {D3DRS_POINTSCALE_A, kOne}, {D3DRS_MULTISAMPLEANTIALIAS, TRUE}, {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF},
      {D3DRS_DEBUGMONITORTOKEN, 0xBAADCAFE}, {D3DRS_COLORWRITEENABLE, 0xF}, {D3DRS_BLENDOP, D3DBLENDOP_ADD},
      {D3DRS_POSITIONDEGREE, D3DDEGREE_CUBIC}, {D3DRS_NORMALDEGREE, D3DDEGREE_LINEAR},
      {D3DRS_MINTESSELLATIONLEVEL, kOne}, {D3DRS_MAXTESSELLATIONLEVEL, kOne}, {D3DRS_ADAPTIVETESS_Z, kOne},
      {D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP}, {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP},
      {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP}, {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS},
      {D3DRS_COLORWRITEENABLE1, 0xF}, {D3DRS_COLORWRITEENABLE2, 0xF}, {D3DRS_COLORWRITEENABLE3, 0xF},
      {D3DRS_BLENDFACTOR, 0xFFFFFFFF}, {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
      {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO}, {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
  };
  // The default constructor gives the automatic depth buffer, which is why D3DRS_ZENABLE is listed
  // as D3DZB_TRUE.
  RecordingDevice d;
  D3DCAPS9 caps;
  // Caps are read only to learn MaxPointSize, the default of D3DRS_POINTSIZE_MAX.
  d->GetDeviceCaps(&caps);
  for (DWORD state = 0; state < D3DRS_TABLE_SIZE; ++state) {
    DWORD expected = 0;
    // A linear scan in which the last match wins; the table lists each state once, so order does
    // not matter.
    for (const Case& c : nonZero)
      if (c.state == state) expected = c.value;
    // bit_cast keeps the float's bit pattern. For example, a MaxPointSize of 1.0f would expect
    // 0x3F800000, the same encoding as kOne.
    if (state == D3DRS_POINTSIZE_MAX) expected = std::bit_cast<DWORD>(caps.MaxPointSize);
    // Sentinel: if GetRenderState left value unwritten, the check fails unless the expected value
    // happened to be this exact word.
    DWORD value = 0xDEADBEEF;
    // ASSERT stops at the first index Get refuses, so one bad index does not flood the log with
    // failures.
    ASSERT_EQ(d->GetRenderState(state, &value), D3D_OK);
    EXPECT_EQ(value, expected) << "render state " << state;
  }
}

// The device's constructor flag decides whether a depth buffer exists, and D3DRS_ZENABLE must
// default to match it.
TEST(DeviceDefaults, ZEnableFollowsTheAutomaticDepthBuffer) {
  for (bool autoDepth : {true, false}) {
    RecordingDevice d(autoDepth);
    // 7 is neither D3DZB_TRUE nor D3DZB_FALSE, so a Get that writes nothing cannot pass.
    DWORD value = 7;
    d->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, autoDepth ? D3DZB_TRUE : D3DZB_FALSE);
  }
}

TEST(DeviceDefaults, StageSamplerTransformLightAndViewportDefaults) {
  RecordingDevice d;
  DWORD value;
  for (DWORD stage = 0; stage < 8; ++stage) {
    d->GetTextureStageState(stage, D3DTSS_COLOROP, &value);
    // Only stage 0 is active by default; stages 1 to 7 start disabled.
    EXPECT_EQ(value, stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE);
    d->GetTextureStageState(stage, D3DTSS_ALPHAOP, &value);
    EXPECT_EQ(value, stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE);
    d->GetTextureStageState(stage, D3DTSS_COLORARG1, &value);
    EXPECT_EQ(value, D3DTA_TEXTURE);
    d->GetTextureStageState(stage, D3DTSS_ALPHAARG2, &value);
    EXPECT_EQ(value, D3DTA_CURRENT);
    d->GetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, &value);
    // Each stage's coordinate index defaults to its own stage number, e.g. stage 3 reads
    // coordinate set 3.
    EXPECT_EQ(value, stage);
    d->GetTextureStageState(stage, D3DTSS_RESULTARG, &value);
    EXPECT_EQ(value, D3DTA_CURRENT);
  }
  const DWORD samplerDefaults[][2] = {{D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP},
                                      {D3DSAMP_MAGFILTER, D3DTEXF_POINT},   {D3DSAMP_MINFILTER, D3DTEXF_POINT},
                                      {D3DSAMP_MIPFILTER, D3DTEXF_NONE},    {D3DSAMP_MAXANISOTROPY, 1},
                                      {D3DSAMP_BORDERCOLOR, 0},             {D3DSAMP_MAXMIPLEVEL, 0}};
  // Sixteen samplers are checked, the same count that SetSamplerState accepts (16 is refused in
  // the validation test).
  for (DWORD sampler = 0; sampler < 16; ++sampler)
    for (const auto& [state, expected] : samplerDefaults) {
      d->GetSamplerState(sampler, state, &value);
      EXPECT_EQ(value, expected) << "sampler " << sampler << " state " << state;
    }
  D3DMATRIX m;
  // D3DTS_WORLDMATRIX(255) is the highest world-matrix slot; every listed transform must start as
  // identity.
  for (DWORD t : {D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_TEXTURE7, D3DTS_WORLD, D3DTS_WORLDMATRIX(255)}) {
    d->GetTransform(t, &m);
    // i % 5 == 0 selects flat indices 0, 5, 10 and 15, which are the diagonal. For example, i = 5
    // checks m[1][1] against 1.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i / 4][i % 4], i % 5 == 0 ? 1.0f : 0.0f) << "transform " << t;
  }
  D3DVIEWPORT9 viewport;
  d->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 64u);
  EXPECT_EQ(viewport.Height, 48u);
  EXPECT_EQ(viewport.MaxZ, 1.0f);
  // Enabling a light that was never set gives the default directional light.
  D3DLIGHT9 light;
  // Light 3 has never been set, so reading it is refused before LightEnable runs.
  EXPECT_EQ(d->GetLight(3, &light), D3DERR_INVALIDCALL);
  d->LightEnable(3, TRUE);
  ASSERT_EQ(d->GetLight(3, &light), D3D_OK);
  EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
  EXPECT_EQ(light.Diffuse.r, 1.0f);
  // The default light's diffuse alpha is 0 even though its colour channels are 1.
  EXPECT_EQ(light.Diffuse.a, 0.0f);
  EXPECT_EQ(light.Direction.z, 1.0f);
  BOOL enabled = FALSE;
  d->GetLightEnable(3, &enabled);
  EXPECT_TRUE(enabled);
}

TEST(DeviceRecording, LogsEachCallWithItsArguments) {
  RecordingDevice d;
  // Drops anything logged while the device was being made, so the log holds only the calls below.
  d.clearCalls();
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
  // The rect pointer is not logged; flags and colour appear in hex. D3DCLEAR_TARGET |
  // D3DCLEAR_ZBUFFER is 1 | 2 = 0x3.
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
  // D3DFVF_XYZ (0x2) | D3DFVF_DIFFUSE (0x40) gives 0x42.
  d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  const float vertices[12] = {};
  // The log keeps the type, count and stride but not the vertex pointer; D3DPT_TRIANGLELIST is 4.
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 16);
  d->SetTexture(0, nullptr);
  // Enums are logged as plain numbers: D3DRS_CULLMODE 22, D3DCULL_NONE 1, D3DTSS_COLOROP 1,
  // D3DTOP_ADD 7.
  const std::vector<std::string> expected = {
      "SetRenderState(22, 1)",
      "SetTextureStageState(1, 1, 7)",
      "Clear(0, 0x00000003, 0xFF102030, 1, 0)",
      "SetFVF(0x00000042)",
      "DrawPrimitiveUP(4, 1, 16)",
      "SetTexture(0, null)",
  };
  EXPECT_EQ(d.calls(), expected);
}

TEST(DeviceRecording, GetAnswersWhatWasSet) {
  RecordingDevice d;
  D3DMATRIX m{};
  // Fills the matrix row-major with 1 to 16: _11 = 1, _21 = 5, _44 = 16.
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = float(i + 1);
  d->SetTransform(D3DTS_TEXTURE3, &m);
  D3DMATRIX back;
  d->GetTransform(D3DTS_TEXTURE3, &back);
  EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);
  // MultiplyTransform premultiplies: the new matrix is M * current.
  D3DMATRIX scale{};
  scale._11 = 2;
  scale._22 = 3;
  scale._33 = 4;
  scale._44 = 1;
  d->SetTransform(D3DTS_WORLD, &m);
  // Result is scale * m. Then _21 = 3 * 5 = 15, whereas m * scale would give 5 * 2 = 10. _11 = 2 *
  // 1 and _44 = 1 * 16.
  d->MultiplyTransform(D3DTS_WORLD, &scale);
  d->GetTransform(D3DTS_WORLD, &back);
  EXPECT_EQ(back._11, 2.0f);
  EXPECT_EQ(back._21, 15.0f);
  EXPECT_EQ(back._44, 16.0f);

  D3DMATERIAL9 material{};
  material.Power = 12.5f;
  material.Emissive = {0.1f, 0.2f, 0.3f, 0.4f};
  d->SetMaterial(&material);
  D3DMATERIAL9 materialBack{};
  d->GetMaterial(&materialBack);
  EXPECT_EQ(std::memcmp(&materialBack, &material, sizeof material), 0);

  const float plane[4] = {1, 2, 3, 4};
  float planeBack[4] = {};
  // Plane 5 is the highest index accepted; 6 is refused.
  d->SetClipPlane(5, plane);
  d->GetClipPlane(5, planeBack);
  EXPECT_EQ(planeBack[3], 4.0f);

  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(d->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  // Levels 0 asks for a full chain: 8, 4, 2, 1 makes four levels.
  EXPECT_EQ(texture->GetLevelCount(), 4u);
  d->SetTexture(2, texture);
  IDirect3DBaseTexture9* bound = nullptr;
  // GetTexture hands out an added reference, hence the Release that follows.
  d->GetTexture(2, &bound);
  EXPECT_EQ(bound, texture);
  bound->Release();
  d->SetTexture(2, nullptr);
  // The device let go of its reference: ours is the last.
  EXPECT_EQ(texture->Release(), 0u);
  d->SetSoftwareVertexProcessing(TRUE);
  EXPECT_EQ(d->GetSoftwareVertexProcessing(), TRUE);
}

}  // namespace
