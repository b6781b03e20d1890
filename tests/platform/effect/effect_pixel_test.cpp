// Effects compiled from HLSL and drawn on llvmpipe: a textured quad through a technique of
// two passes (the second blends additively), checked against the blend equation
// result = src * ONE + dest * ONE with 8-bit unsigned-normalised channels.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/effect/effect.h"
#include "tests/platform/gfx/offscreen_device.h"

namespace {

// Base draws texel * Tint with blending off, so it replaces the cleared pixel. Add outputs Glow *
// 0.5 in colour and 0 in alpha, which the ONE/ONE blend adds on top. Tint's default (1, 0.5, 1, 1)
// halves only green.
const char* kTwoPasses = R"(
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 Tint = float4(1, 0.5, 1, 1);
float Glow;
texture Image;
sampler2D ImageSampler = sampler_state { Texture = <Image>; MinFilter = Point; MagFilter = Point; };
struct VOut { float4 pos : POSITION; float2 uv : TEXCOORD0; };
VOut VS(float4 p : POSITION, float2 uv : TEXCOORD0) {
  VOut o;
  o.pos = mul(p, WorldViewProj);
  o.uv = uv;
  return o;
}
float4 TexturePS(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(ImageSampler, uv) * Tint; }
float4 GlowPS(float2 uv : TEXCOORD0, uniform float scale) : COLOR0 { return float4(Glow, Glow, Glow, 0) * scale; }
technique TexturedGlow {
  pass Base { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 TexturePS();
              AlphaBlendEnable = FALSE; }
  pass Add  { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 GlowPS(0.5);
              AlphaBlendEnable = TRUE; SrcBlend = One; DestBlend = One; }
}
)";

// Matches D3DFVF_XYZ | D3DFVF_TEX1: a position, then one 2D texture coordinate, 20 bytes per
// vertex.
struct Vertex {
  float x, y, z, u, v;
};

int unorm(double value) { return int(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); }

TEST(EffectPixels, TexturedQuadThroughTwoBlendedPasses) {
  OffscreenDevice d(16, 16);
  ASSERT_TRUE(d);
  ID3DXEffect* effect = nullptr;
  std::string errors;
  ASSERT_EQ(D3DXCreateEffect(d.get(), kTwoPasses, UINT(strlen(kTwoPasses)), nullptr, nullptr, 0,
                             nullptr, &effect, &errors),
            D3D_OK)
      << errors;

  IDirect3DTexture9* texture = nullptr;
  // A 2 x 2 texture of one colour, so point sampling returns 0xFF804020 wherever the quad reads.
  ASSERT_EQ(d->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
  D3DLOCKED_RECT locked;
  texture->LockRect(0, &locked, nullptr, 0);
  // Rows are reached through Pitch, which can be larger than the 2 * 4 bytes a row holds.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      reinterpret_cast<DWORD*>(static_cast<char*>(locked.pBits) + y * locked.Pitch)[x] = 0xFF804020;
  texture->UnlockRect(0);

  // Object-space quad over the left half of clip space, moved right by the matrix's
  // translation row: only a correctly oriented matrix puts it on the right half.
  D3DXMATRIX move;
  D3DXMatrixTranslation(&move, 1.0f, 0.0f, 0.0f);
  EXPECT_EQ(
      effect->SetMatrix(effect->GetParameterBySemantic(nullptr, "WORLDVIEWPROJECTION"), &move),
      D3D_OK);
  EXPECT_EQ(effect->SetTexture(effect->GetParameterByName(nullptr, "Image"), texture), D3D_OK);
  EXPECT_EQ(effect->SetFloat(effect->GetParameterByName(nullptr, "Glow"), 0.5f), D3D_OK);
  EXPECT_EQ(effect->SetTechnique(effect->GetTechniqueByName("TexturedGlow")), D3D_OK);

  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  // The strip runs top-left, top-right, bottom-left, bottom-right over x -1..0. After the move it
  // spans 0..1, which is pixels 8 to 15 of the 16-wide target.
  const Vertex quad[4] = {
      {-1, 1, 0.5f, 0, 0}, {0, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {0, -1, 0.5f, 1, 1}};
  d->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
  UINT passes = 0;
  ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
  // Both passes must run, because the expected colour is the sum of their outputs.
  ASSERT_EQ(passes, 2u);
  for (UINT i = 0; i < passes; ++i) {
    ASSERT_EQ(effect->BeginPass(i), D3D_OK);
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    ASSERT_EQ(effect->EndPass(), D3D_OK);
  }
  ASSERT_EQ(effect->End(), D3D_OK);

  // Base: texel * Tint; Add: dest + (Glow * 0.5) per colour channel.
  const double glow = 0.5 * 0.5;
  // Red is 128/255 + 0.25 = 0.752, giving 192. Green is 64/255 * 0.5 + 0.25 = 0.375 and blue is
  // 32/255 + 0.25 = 0.375, both giving 96. The expected colour is therefore 0xC06060, within 1 per
  // channel.
  const int r = unorm(0x80 / 255.0 * 1.0 + glow), g = unorm(0x40 / 255.0 * 0.5 + glow),
            b = unorm(0x20 / 255.0 * 1.0 + glow);
  EXPECT_TRUE(colorNear(d.pixel(12, 8), D3DCOLOR(r << 16 | g << 8 | b), 1));
  // The quad never covers the left half, so that half stays the cleared black.
  EXPECT_EQ(d.pixel(3, 8), 0u);
  // End put back the blend state the passes changed.
  DWORD blend = 1;
  d->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
  EXPECT_EQ(blend, DWORD(FALSE));

  effect->Release();
  texture->Release();
}

}  // namespace

namespace {

// Fixed's AlphaRef reads Fade: it is 0.5 * 200 + 1 = 101 by default and 201 once Fade becomes 1.
// Bones holds 2 * 16 = 32 floats, and Color carries the semantic DIFFUSE.
const char* kStates = R"(
float Fade = 0.5;
float4 Color : DIFFUSE = {0.25, 0.5, 0.75, 1};
float4x4 Bones[2];
int Count;
texture Image;
float4 P(float4 p : POSITION) : POSITION { return p * Count; }
float4 C() : COLOR { return Color * Fade; }
technique Fixed { pass { AlphaRef = (Fade * 200) + 1; CullMode = CW; FogColor = 0xFF804020; } }
technique Shaded { pass { VertexShader = compile vs_2_0 P(); PixelShader = compile ps_2_0 C(); } }
)";

// Each test gets a 4 x 4 device and an effect compiled from kStates on it. TearDown runs before
// the fixture is destroyed, so the effect is released while its device still exists.
class EffectRuntime : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here ends SetUp and the test body is skipped; effect_ then stays null and
    // TearDown releases nothing.
    ASSERT_TRUE(d_);
    std::string errors;
    ASSERT_EQ(D3DXCreateEffect(d_.get(), kStates, UINT(strlen(kStates)), nullptr, nullptr, 0,
                               nullptr, &effect_, &errors),
              D3D_OK)
        << errors;
  }
  void TearDown() override {
    if (effect_) effect_->Release();
  }
  // Reads one render state; it reports 0 if the query writes nothing.
  DWORD renderState(DWORD state) {
    DWORD value = 0;
    d_->GetRenderState(state, &value);
    return value;
  }
  D3DXHANDLE param(const char* name) { return effect_->GetParameterByName(nullptr, name); }

  OffscreenDevice d_{4, 4};
  ID3DXEffect* effect_ = nullptr;
};

// State expressions see parameter values when the pass is applied, and again at CommitChanges;
// End restores what the technique touched.
TEST_F(EffectRuntime, PassStatesFollowParametersAndAreRestored) {
  // A marker value that End must restore.
  d_->SetRenderState(D3DRS_ALPHAREF, 7);
  UINT passes = 0;
  ASSERT_EQ(effect_->Begin(&passes, 0), D3D_OK);  // the first technique is current
  // Fixed has a single pass, so index 1 is refused; opening pass 0 a second time while it is open
  // is refused too.
  EXPECT_EQ(effect_->BeginPass(1), D3DERR_INVALIDCALL);
  ASSERT_EQ(effect_->BeginPass(0), D3D_OK);
  EXPECT_EQ(effect_->BeginPass(0), D3DERR_INVALIDCALL);
  EXPECT_EQ(renderState(D3DRS_ALPHAREF), 101u);
  EXPECT_EQ(renderState(D3DRS_CULLMODE), DWORD(D3DCULL_CW));
  EXPECT_EQ(renderState(D3DRS_FOGCOLOR), 0xFF804020u);
  effect_->SetFloat(param("Fade"), 1.0f);
  // Setting Fade alone does not reapply the pass states; CommitChanges re-evaluates them with Fade
  // at 1.
  EXPECT_EQ(renderState(D3DRS_ALPHAREF), 101u);
  EXPECT_EQ(effect_->CommitChanges(), D3D_OK);
  EXPECT_EQ(renderState(D3DRS_ALPHAREF), 201u);
  EXPECT_EQ(effect_->EndPass(), D3D_OK);
  EXPECT_EQ(effect_->EndPass(), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect_->End(), D3D_OK);
  // End restores the AlphaRef marker and sets cull mode back to D3DCULL_NONE.
  EXPECT_EQ(renderState(D3DRS_ALPHAREF), 7u);
  EXPECT_EQ(renderState(D3DRS_CULLMODE), DWORD(D3DCULL_NONE));
  // A second End still succeeds, and once no Begin is active, BeginPass is refused.
  EXPECT_EQ(effect_->End(), D3D_OK);
  EXPECT_EQ(effect_->BeginPass(0), D3DERR_INVALIDCALL);
}

TEST_F(EffectRuntime, SettersCheckTheParameterShape) {
  const D3DXVECTOR4 v[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  // Forty zeros are more than the 32 floats of Bones; the test expects SetFloatArray to accept
  // that count.
  const float f[40] = {};
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(d_->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
  // Each call runs while the array is built, in the listed order. The successful calls set the
  // values read after the loop: Count becomes 3 and Color becomes v[0].
  const struct {
    const char* what;
    HRESULT result, expected;
  } cases[] = {
      {"SetFloat on a scalar", effect_->SetFloat(param("Fade"), 0.5f), D3D_OK},
      {"SetFloat on a vector", effect_->SetFloat(param("Color"), 0.5f), D3DERR_INVALIDCALL},
      {"SetFloat on nothing", effect_->SetFloat(nullptr, 0.5f), D3DERR_INVALIDCALL},
      {"SetInt on an int", effect_->SetInt(param("Count"), 3), D3D_OK},
      {"SetVector on a vector", effect_->SetVector(param("Color"), &v[0]), D3D_OK},
      {"SetVector on a matrix array", effect_->SetVector(param("Bones"), &v[0]),
       D3DERR_INVALIDCALL},
      {"SetVectorArray past the array", effect_->SetVectorArray(param("Bones"), v, 3),
       D3DERR_INVALIDCALL},
      {"SetMatrix on a vector", effect_->SetMatrix(param("Color"), &m), D3DERR_INVALIDCALL},
      {"SetMatrix on an array", effect_->SetMatrix(param("Bones"), &m), D3DERR_INVALIDCALL},
      {"SetFloatArray over a matrix array", effect_->SetFloatArray(param("Bones"), f, 40), D3D_OK},
      {"SetValue short of the size", effect_->SetValue(param("Color"), f, 8), D3DERR_INVALIDCALL},
      {"SetTexture on a texture", effect_->SetTexture(param("Image"), texture), D3D_OK},
      {"SetTexture on a float", effect_->SetTexture(param("Fade"), texture), D3DERR_INVALIDCALL},
      {"SetTechnique of nothing", effect_->SetTechnique(nullptr), D3DERR_INVALIDCALL},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
  // The int set to 3 reads back as float 3. Color[3] is the w of v[0], because the failed SetFloat
  // and SetValue left Color unchanged.
  EXPECT_EQ(effect_->GetValuePointer(param("Count"))[0], 3.0f);
  EXPECT_EQ(effect_->GetValuePointer(param("Color"))[3], 4.0f);
  // Semantic lookup matches letter case exactly.
  EXPECT_EQ(effect_->GetParameterBySemantic(nullptr, "DIFFUSE"), param("Color"));
  EXPECT_EQ(effect_->GetParameterBySemantic(nullptr, "diffuse"), nullptr);
  texture->Release();
}

}  // namespace
