// Effect files in the styles demo makers bring, one snippet per construct: each is compiled,
// drawn over the whole target as a pre-transformed quad (vertex colour kDiffuse, texture
// coordinates 0..1, the parameter `Image` holding a 2 x 2 texture whose left texels are kLeft
// and right texels kRight, point-sampled) and checked at a left and a right pixel against
// the value its formulas give with 8-bit unsigned-normalised channels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

#include "platform/effect/effect.h"
#include "tests/platform/gfx/offscreen_device.h"

namespace {

constexpr D3DCOLOR kDiffuse = 0xFF336699, kLeft = 0xFF804020, kRight = 0xFF2040C0;

// Channel c (16 red, 8 green, 0 blue) of an ARGB colour as 0..1.
double channel(D3DCOLOR c, int shift) { return double((c >> shift) & 0xFF) / 255.0; }

// The 8-bit colour of floating-point channels, rounded as the device stores them.
D3DCOLOR rgb(double r, double g, double b) {
  auto unorm = [](double v) { return D3DCOLOR(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  return unorm(r) << 16 | unorm(g) << 8 | unorm(b);
}
D3DCOLOR scaled(D3DCOLOR c, double f) {
  return rgb(channel(c, 16) * f, channel(c, 8) * f, channel(c, 0) * f);
}
// a * fa + b * fb per channel.
D3DCOLOR weighted(D3DCOLOR a, double fa, D3DCOLOR b, double fb) {
  return rgb(channel(a, 16) * fa + channel(b, 16) * fb, channel(a, 8) * fa + channel(b, 8) * fb,
             channel(a, 0) * fa + channel(b, 0) * fb);
}
// a * b * f per channel (MODULATE of two colours).
D3DCOLOR modulated(D3DCOLOR a, D3DCOLOR b, double f) {
  return rgb(channel(a, 16) * channel(b, 16) * f, channel(a, 8) * channel(b, 8) * f,
             channel(a, 0) * channel(b, 0) * f);
}

struct Snippet {
  const char* name;
  const char* effect;
  D3DCOLOR left, right;  // expected at pixels (3, 8) and (12, 8)
};

const char* const kSamplerDeclaration = R"(
texture Image;
sampler2D ImageSampler = sampler_state { Texture = <Image>; MinFilter = Point; MagFilter = Point; };
)";

const Snippet kSnippets[] = {
    {"PixelShaderOnlyPostEffect", R"(
float Strength = 0.5;
float4 Post(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(ImageSampler, uv) * Strength; }
technique T { pass P { PixelShader = compile ps_2_0 Post(); } }
)",
     scaled(kLeft, 0.5), scaled(kRight, 0.5)},
    {"PixelShaderOnlyReadsVertexColour", R"(
float4 Tinted(float4 c : COLOR0, float2 uv : TEXCOORD0) : COLOR { return c * tex2D(ImageSampler, uv).a; }
technique T { pass P { VertexShader = NULL; PixelShader = compile ps_2_0 Tinted(); } }
)",
     kDiffuse & 0xFFFFFF, kDiffuse & 0xFFFFFF},
    {"VertexShaderOnlyOverTextureStages", R"(
struct VOut { float4 pos : POSITION; float4 c : COLOR0; float2 uv : TEXCOORD0; };
VOut ToClip(float4 p : POSITION, float4 c : COLOR0, float2 uv : TEXCOORD0) {
  VOut o;
  o.pos = float4(p.x / 8 - 1, 1 - p.y / 8, 0.5, 1);  // the quad's pixels to clip space
  o.c = c * 0.5;
  o.uv = uv;
  return o;
}
technique T { pass P { VertexShader = compile vs_2_0 ToClip();
  Texture[0] = <Image>; MinFilter[0] = Point; MagFilter[0] = Point;
  ColorOp[0] = Modulate; ColorArg1[0] = Texture; ColorArg2[0] = Diffuse; } }
)",
     modulated(kLeft, kDiffuse, 0.5), modulated(kRight, kDiffuse, 0.5)},
    // The preprocessor: nested includes beside the including file, a function macro continued
    // over a CRLF line end, #if with an expression, macros in the effect's own syntax.
    {"PreprocessorIncludesMacrosAndConditions",
     "#include \"common.fxh\"\r\n"
     "#define FACTOR 0.5\r\n"
     "#define QUALITY 2\r\n"
     "#define LONG_MACRO(x) \\\r\n  ((x) * FACTOR)\r\n"
     "#if defined(QUALITY) && QUALITY * 2 > 3 || 0\r\n"
     "float4 Pick(float2 uv : TEXCOORD0) : COLOR { return Scaled(LONG_MACRO(tex2D(ImageSampler, uv))); }\r\n"
     "#else\r\n"
     "float4 Pick() : COLOR { return 0; }\r\n"
     "#endif\r\n"
     "#ifdef FACTOR\r\n"
     "technique T { pass P { PixelShader = compile ps_2_0 Pick(); } }\r\n"
     "#endif\r\n",
     scaled(kLeft, 0.25), scaled(kRight, 0.25)},
    // Constant folding: array sizes from static constants, an unsized array sized by its
    // initialiser, initialisers made of expressions.  Three taps half the texture apart
    // (wrapping): pixel 3 reads right, left, right; pixel 12 left, right, left.
    {"ConstantArraySizesAndInitialisers", R"(
static const int TAPS = 3;
#define RTT_SIZE 2
float Weights[TAPS] = { 0.25, 0.125, 1.0 / (TAPS + 5) };
float Offsets[] = { -1.0f / RTT_SIZE, 0, 1.0f / RTT_SIZE * (TAPS - 2) };
float4 Blur(float2 uv : TEXCOORD0) : COLOR0 {
  float4 sum = 0;
  for (int i = 0; i < TAPS; i++) sum += tex2D(ImageSampler, uv + float2(Offsets[i], 0)) * Weights[i];
  return sum;
}
technique T { pass P { PixelShader = compile ps_2_0 Blur(); } }
)",
     weighted(kLeft, 0.125, kRight, 0.375), weighted(kLeft, 0.375, kRight, 0.125)},
    {"ConstantCompileArguments", R"(
#define RTT_SIZE 4
static const float Scale = 2.0 / RTT_SIZE;
float4 Scaled(float2 uv : TEXCOORD0, uniform float f, uniform float2 g) : COLOR0 {
  return tex2D(ImageSampler, uv) * f * g.x * g.y;
}
technique T { pass P {
  PixelShader = compile ps_2_0 Scaled(1.0f / RTT_SIZE * Scale * 8, float2(0.5, (float)(7 / 2) / 3));
} }
)",
     scaled(kLeft, 0.5), scaled(kRight, 0.5)},
    {"ShaderArrayIndexedByConstant", R"(
static const int QUALITY = 1;
float4 Level(float2 uv : TEXCOORD0, uniform float f) : COLOR0 { return tex2D(ImageSampler, uv) * f; }
PixelShader Levels[] = { compile ps_2_0 Level(0.25), compile ps_2_0 Level(0.75) };
technique T { pass P { PixelShader = (Levels[QUALITY]); } }
)",
     scaled(kLeft, 0.75), scaled(kRight, 0.75)},
    // Alpha 255 u against a reference of 0x80 + 1: pixel 3 (u 0.22) fails, pixel 12 passes.
    {"StateValueFromConstant", R"(
static const int REF = 0x80;
float4 Ramp(float2 uv : TEXCOORD0) : COLOR0 { return float4(tex2D(ImageSampler, uv).rgb, uv.x); }
technique T { pass P { PixelShader = compile ps_2_0 Ramp();
  AlphaTestEnable = TRUE; AlphaFunc = Greater; AlphaRef = REF + 1; } }
)",
     0, kRight & 0xFFFFFF},
    // VPOS is the pixel's integer position (top-left origin), VFACE positive on the quad's
    // clockwise, front face.
    {"PixelPositionAndFace", R"(
float4 Where(float2 pos : VPOS, float face : VFACE) : COLOR0 {
  return float4(pos.x / 16, pos.y / 16, face > 0 ? 1 : 0, 1);
}
technique T { pass P { PixelShader = compile ps_3_0 Where(); } }
)",
     rgb(3.0 / 16, 8.0 / 16, 1), rgb(12.0 / 16, 8.0 / 16, 1)},
    {"PixelPositionBehindAVertexShader", R"(
float4 ToClip(float4 p : POSITION) : POSITION { return float4(p.x / 8 - 1, 1 - p.y / 8, 0.5, 1); }
float4 Where(float4 pos : VPOS) : COLOR0 { return float4(pos.y / 16, pos.x / 16, pos.z, 1); }
technique T { pass P { VertexShader = compile vs_3_0 ToClip(); PixelShader = compile ps_3_0 Where(); } }
)",
     rgb(8.0 / 16, 3.0 / 16, 0), rgb(8.0 / 16, 12.0 / 16, 0)},
    // A sampler declared with the later API's type name keeps its states: clamping sends
    // both pixels, shifted half the texture right, to the right texels.
    {"SamplerStateDeclaration", R"(
SamplerState Clamped = sampler_state { Texture = <Image>; MinFilter = Point; MagFilter = Point;
                                       AddressU = Clamp; };
float4 Fetch(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(Clamped, uv + float2(0.5, 0)); }
technique T { pass P { PixelShader = compile ps_2_0 Fetch(); } }
)",
     kRight & 0xFFFFFF, kRight & 0xFFFFFF},
    // A fixed-function pass that takes a sampler's texture and states onto a device sampler.
    {"SamplerStateOfAStage", R"(
technique T { pass P { Sampler[0] = (ImageSampler);
  ColorOp[0] = SelectArg1; ColorArg1[0] = Texture; AlphaOp[0] = SelectArg1; } }
)",
     kLeft & 0xFFFFFF, kRight & 0xFFFFFF},
    // The pixel shader constant state sets the parameter bound to that register.
    {"ShaderConstantState", R"(
float4 Tint : register(c3) = {1, 1, 1, 1};
float4 Tinted(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(ImageSampler, uv) * Tint; }
technique T { pass P { PixelShaderConstant[3] = float4(0.5, 0.5, 0.5, 1);
  PixelShader = compile ps_2_0 Tinted(); } }
)",
     scaled(kLeft, 0.5), scaled(kRight, 0.5)},
    // What the original compiler accepted: a write to a uniform parameter (a local copy), an
    // array cast of a vector, a struct filled from a flat list.
    {"WriteToUniformParameter", R"(
float4 Boosted(float2 uv : TEXCOORD0, uniform float boost) : COLOR0 {
  boost *= 2;
  return tex2D(ImageSampler, uv) * boost;
}
technique T { pass P { PixelShader = compile ps_2_0 Boosted(0.25); } }
)",
     scaled(kLeft, 0.5), scaled(kRight, 0.5)},
    {"ArrayCastOfAVector", R"(
float4 Weights = float4(0.125, 0.25, 0.5, 1);
float4 Weighted(float2 uv : TEXCOORD0) : COLOR0 {
  float w[4] = (float[4])Weights;
  return tex2D(ImageSampler, uv) * w[2];
}
technique T { pass P { PixelShader = compile ps_2_0 Weighted(); } }
)",
     scaled(kLeft, 0.5), scaled(kRight, 0.5)},
    {"FlatStructInitialiser", R"(
struct Grade { float2 scale; float bias; };
float4 Graded(float2 uv : TEXCOORD0) : COLOR0 {
  Grade g = { 0.5, 0.25, 0.125 };
  return tex2D(ImageSampler, uv) * g.scale.x * (g.scale.y + g.bias * 6);
}
technique T { pass P { PixelShader = compile ps_2_0 Graded(); } }
)",
     scaled(kLeft, 0.5), scaled(kRight, 0.5)},
};

// Included files of the snippets, by the name the preprocessor resolves.
class FileMapInclude final : public ID3DXInclude {
 public:
  HRESULT Open(D3DXINCLUDE_TYPE, const char* fileName, const void*, const void** data,
               UINT* bytes) override {
    static const std::map<std::string, std::string> kFiles = {
        {"fx\\common.fxh", "#include \"lib/scale.fxh\"\nfloat4 Scaled(float4 c) { return SCALE(c); }\n"},
        {"fx\\lib\\scale.fxh", "#define SCALE(c) \\\r\n  ((c) * 0.5)\r\n"},
        {"fx\\broken.fxh", "float Fine;\nfloat4 Broken() : COLOR { return undefinedName; }\n"},
        {"fx\\badstate.fxh", "\ntechnique T { pass { Bogus = 1; } }\n"},
    };
    auto found = kFiles.find(fileName);
    if (found == kFiles.end()) return E_FAIL;
    *data = found->second.data();
    *bytes = UINT(found->second.size());
    return D3D_OK;
  }
  HRESULT Close(const void*) override { return D3D_OK; }
};

// Creates the effect as the file "fx\main.fx" with the snippet files above.
HRESULT createEffect(IDirect3DDevice9* device, const std::string& text, ID3DXEffect** effect,
                     std::string* errors) {
  FileMapInclude include;
  return D3DXCreateEffect(device, text.data(), UINT(text.size()), nullptr, &include, 0, nullptr,
                          effect, errors, "fx\\main.fx");
}

class EffectSnippet : public ::testing::TestWithParam<Snippet> {};

IDirect3DTexture9* leftRightTexture(IDirect3DDevice9* device) {
  IDirect3DTexture9* texture = nullptr;
  if (device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr) !=
      D3D_OK)
    return nullptr;
  D3DLOCKED_RECT locked;
  texture->LockRect(0, &locked, nullptr, 0);
  for (int y = 0; y < 2; ++y) {
    auto* row = reinterpret_cast<DWORD*>(static_cast<char*>(locked.pBits) + y * locked.Pitch);
    row[0] = kLeft;
    row[1] = kRight;
  }
  texture->UnlockRect(0);
  return texture;
}

TEST_P(EffectSnippet, CompilesAndDraws) {
  const Snippet& snippet = GetParam();
  OffscreenDevice d(16, 16);
  ASSERT_TRUE(d);
  const std::string text = std::string(kSamplerDeclaration) + snippet.effect;
  ID3DXEffect* effect = nullptr;
  std::string errors;
  ASSERT_EQ(createEffect(d.get(), text, &effect, &errors), D3D_OK) << errors;
  IDirect3DTexture9* texture = leftRightTexture(d.get());
  ASSERT_TRUE(texture);
  effect->SetTexture(effect->GetParameterByName(nullptr, "Image"), texture);

  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  const ScreenVertex quad[4] = {{0, 0, 0.5f, 1, kDiffuse, 0, 0},
                                {16, 0, 0.5f, 1, kDiffuse, 1, 0},
                                {0, 16, 0.5f, 1, kDiffuse, 0, 1},
                                {16, 16, 0.5f, 1, kDiffuse, 1, 1}};
  d->SetFVF(kScreenVertexFvf);
  UINT passes = 0;
  ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
  for (UINT i = 0; i < passes; ++i) {
    effect->BeginPass(i);
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    effect->EndPass();
  }
  effect->End();
  EXPECT_TRUE(colorNear(d.pixel(3, 8), snippet.left, 1)) << std::hex << d.pixel(3, 8);
  EXPECT_TRUE(colorNear(d.pixel(12, 8), snippet.right, 1)) << std::hex << d.pixel(12, 8);
  effect->Release();
  texture->Release();
}

INSTANTIATE_TEST_SUITE_P(Snippets, EffectSnippet, ::testing::ValuesIn(kSnippets),
                         [](const auto& info) { return std::string(info.param.name); });

// Pass states with value names, '|' combinations and constants, as the device receives them;
// renderState 0 means the FVF.
struct StateCase {
  const char* assignment;
  D3DRENDERSTATETYPE renderState;
  DWORD value;
};

const StateCase kStateCases[] = {
    {"FVF = XYZ | TEX1;", D3DRENDERSTATETYPE(0), 0x102},
    {"FVF = XYZRHW | DIFFUSE | TEX2;", D3DRENDERSTATETYPE(0), 0x244},
    {"fvf = xyzb2 | normal | lastbeta_ubyte4;", D3DRENDERSTATETYPE(0), 0x1018},
    {"SrcBlend = InvSrcAlpha;", D3DRS_SRCBLEND, 6},
    {"ColorWriteEnable = RED | ALPHA;", D3DRS_COLORWRITEENABLE, 9},
    {"AlphaRef = REF * 2 + (int)1.5;", D3DRS_ALPHAREF, 0x41},
};

TEST(EffectStates, ReachTheDeviceWithTheirValues) {
  OffscreenDevice d(4, 4);
  ASSERT_TRUE(d);
  for (const StateCase& c : kStateCases) {
    const std::string text =
        std::string("static const int REF = 0x20;\ntechnique T { pass { ") + c.assignment + " } }";
    ID3DXEffect* effect = nullptr;
    std::string errors;
    ASSERT_EQ(createEffect(d.get(), text, &effect, &errors), D3D_OK) << c.assignment << errors;
    UINT passes = 0;
    effect->Begin(&passes, D3DXFX_DONOTSAVESTATE);
    effect->BeginPass(0);
    DWORD value = 0xDEADBEEF;
    if (c.renderState == 0)
      d->GetFVF(&value);
    else
      d->GetRenderState(c.renderState, &value);
    EXPECT_EQ(value, c.value) << c.assignment;
    effect->EndPass();
    effect->End();
    effect->Release();
  }
}

// Light and material fields land in the device's records (a light never set starts as the
// default light), and End puts back what the pass changed.
TEST(EffectStates, LightAndMaterialFields) {
  OffscreenDevice d(4, 4);
  ASSERT_TRUE(d);
  const std::string text = R"(
float4 Warm = {1, 0.5, 0.25, 1};
technique T { pass {
  LightType[2] = Point; LightDiffuse[2] = (Warm); LightPosition[2] = float3(1, 2, 3);
  LightRange[2] = 10; LightAttenuation1[2] = 0.5; LightEnable[2] = TRUE;
  MaterialDiffuse = {0.25, 0.5, 0.75, 1}; MaterialPower = 8;
} }
)";
  ID3DXEffect* effect = nullptr;
  std::string errors;
  ASSERT_EQ(createEffect(d.get(), text, &effect, &errors), D3D_OK) << errors;
  D3DMATERIAL9 before{};
  before.Power = 2;
  d->SetMaterial(&before);
  UINT passes = 0;
  effect->Begin(&passes, 0);
  effect->BeginPass(0);
  D3DLIGHT9 light{};
  ASSERT_EQ(d->GetLight(2, &light), D3D_OK);
  EXPECT_EQ(light.Type, DWORD(D3DLIGHT_POINT));
  EXPECT_EQ(light.Diffuse.r, 1.0f);
  EXPECT_EQ(light.Diffuse.g, 0.5f);
  EXPECT_EQ(light.Diffuse.b, 0.25f);
  EXPECT_EQ(light.Position.z, 3.0f);
  EXPECT_EQ(light.Range, 10.0f);
  EXPECT_EQ(light.Attenuation1, 0.5f);
  EXPECT_EQ(light.Direction.z, 1.0f);  // from the default light
  D3DMATERIAL9 material{};
  d->GetMaterial(&material);
  EXPECT_EQ(material.Diffuse.b, 0.75f);
  EXPECT_EQ(material.Power, 8.0f);
  effect->EndPass();
  effect->End();
  d->GetMaterial(&material);
  EXPECT_EQ(material.Power, 2.0f);
  EXPECT_EQ(material.Diffuse.b, 0.0f);
  effect->Release();
}

// What does not load says why, naming the file and the line.
struct Refusal {
  const char* name;
  const char* effect;
  const char* message;  // a part of the messages
};

const Refusal kRefusals[] = {
    {"MissingInclude", "\n#include \"nowhere.fxh\"\n", "fx\\main.fx:2"},
    {"StateErrorInInclude", "float A;\n#include \"badstate.fxh\"\n",
     "fx\\badstate.fxh(2): unknown state 'Bogus'"},
    {"CompileErrorInInclude",
     "#include \"broken.fxh\"\ntechnique T { pass { PixelShader = compile ps_2_0 Broken(); } }\n",
     "fx\\broken.fxh:2"},
    {"PreprocessorError", "\n#error needs QUALITY\n", "fx\\main.fx:2"},
    {"ShaderAssembly", "technique T {\n pass { PixelShader = asm { ps_2_0 mov oC0, c0 }; } }\n",
     "fx\\main.fx(2): shader assembly (asm { ... }) is not supported"},
    {"PixelInputWithoutVertexValue",
     "float4 N(float3 n : NORMAL) : COLOR { return n.xyzz; }\n"
     "technique T { pass { PixelShader = compile ps_2_0 N(); } }\n",
     "fx\\main.fx(2): pass '', N(): pixel input semantic 'NORMAL0' has no value without a "
     "vertex shader"},
};

class EffectRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(EffectRefusal, NamesFileAndLine) {
  OffscreenDevice d(4, 4);
  ASSERT_TRUE(d);
  ID3DXEffect* effect = nullptr;
  std::string errors;
  EXPECT_EQ(createEffect(d.get(), GetParam().effect, &effect, &errors), D3DXERR_INVALIDDATA);
  EXPECT_EQ(effect, nullptr);
  EXPECT_NE(errors.find(GetParam().message), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Refusals, EffectRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
