// The effect script methods on the GL device, with effect files read through the folder
// store: which parameters begin fills from the device's transforms, the vector grouping of
// setParamVector4Array, texture bookkeeping across end/endNoCleanup/cleanup, sharing of one
// loaded file, and what a file that does not compile gives.
#include "render/effects/effect_natives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/process_state.h"
#include "render/effects/texture_shader_function.h"
#include "render/textures/texture_natives.h"
#include "render/textures/texture_methods.h"
#include "store/rw_database_filesystem.h"
#include "tests/platform/gfx/offscreen_device.h"

namespace {

// A pixel function every effect here draws with; the parameters under test follow it.
const char* kShaders = R"(
float4 Position(float4 p : POSITION) : POSITION { return p; }
float4 White() : COLOR { return 1; }
technique Plain { pass { VertexShader = compile vs_2_0 Position(); PixelShader = compile ps_2_0 White(); } }
)";

// Each test gets an 8 x 8 offscreen device and a folder store; SetUp points the process-wide
// device and activeStore at them and TearDown clears both, so neither pointer outlives the members
// it names.
class EffectMethodsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // If the offscreen device could not be made, the fatal assertion ends the test before device
    // is set.
    ASSERT_TRUE(screen);
    device = screen.get();
    activeStore = &store;
  }
  void TearDown() override {
    activeStore = nullptr;
    device = nullptr;
  }

  // The parameters come before kShaders, so each file declares its own parameters and then the
  // shared functions and technique Plain. The ofstream is a temporary destroyed at the end of this
  // statement, which flushes and closes the file before createEffectFromFile reads it.
  EffectHandle load(const std::string& name, const std::string& parameters) {
    std::ofstream(name) << parameters << kShaders;
    return createEffectFromFile(name);
  }
  // Copies the parameter's first 16 floats in order into _11 to _44; the name must be a float4x4
  // parameter of this effect.
  D3DXMATRIX value(EffectHandle& fx, const char* name) {
    D3DXMATRIX m;
    const float* cells = fx->effect->GetValuePointer(fx->effect->GetParameterByName(nullptr, name));
    std::copy_n(cells, 16, &m._11);
    return m;
  }

  OffscreenDevice screen{8, 8};
  RwDatabaseFilesystem store;
};

// EXPECT_FLOAT_EQ allows a few units in the last place per cell; failures are tagged with the
// label and the cell index 0 to 15.
void expectMatrix(const D3DXMATRIX& actual, const D3DXMATRIX& expected, const char* what) {
  for (int i = 0; i < 16; ++i)
    EXPECT_FLOAT_EQ((&actual._11)[i], (&expected._11)[i]) << what << " cell " << i;
}

TEST_F(EffectMethodsTest, BeginFillsTheAutomaticParametersByNameAndSemantic) {
  EffectHandle fx = load("automatic.fx",
                         "float4x4 world; float4x4 W2 : WORLD; float4x4 World;\n"
                         "float4x4 WV : WorldView; float4x4 WVP : WORLDVIEWPROJECTION;\n"
                         "float4x4 WorldViewProjection; float4x4 worldInverseTranspose;\n"
                         "float4x4 P : PROJECTION; float4x4 ViewInverse;\n");
  // effectIsValid gives 1 for an effect that compiled.
  ASSERT_EQ(effectIsValid(&fx), 1);
  D3DXMATRIX world, view, projection;
  // Distinct transforms make each combination tell apart: world moves by (1, 2, 3), view scales by
  // 2, projection has fov 1, aspect 1, near 1, far 100.
  D3DXMatrixTranslation(&world, 1, 2, 3);
  D3DXMatrixScaling(&view, 2, 2, 2);
  D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 1.0f, 100.0f);
  device->SetTransform(D3DTS_WORLD, &world);
  device->SetTransform(D3DTS_VIEW, &view);
  device->SetTransform(D3DTS_PROJECTION, &projection);
  // Starts at 7 so the check below shows effectBegin wrote the technique's pass count of 1.
  unsigned passes = 7;
  ASSERT_EQ(effectBegin(&fx, passes, 0), 0);
  EXPECT_EQ(passes, 1u);

  // zero{} is all zero cells, the value a parameter keeps when effectBegin does not fill it.
  D3DXMATRIX worldView, worldViewProjection, inverse, inverseTranspose, viewInverse, zero{};
  // D3DX multiplies row vectors, so world comes first: with these transforms worldView is 2 on the
  // diagonal with translation row (2, 4, 6, 1).
  D3DXMatrixMultiply(&worldView, &world, &view);
  D3DXMatrixMultiply(&worldViewProjection, &worldView, &projection);
  // The inverse of the translation by (1, 2, 3) moves by (-1, -2, -3); transposed, those three
  // values sit in the last column instead of the last row.
  D3DXMatrixInverse(&inverse, nullptr, &world);
  D3DXMatrixTranspose(&inverseTranspose, &inverse);
  // The inverse of scaling by 2 scales by 0.5.
  D3DXMatrixInverse(&viewInverse, nullptr, &view);
  expectMatrix(value(fx, "world"), world, "world");
  expectMatrix(value(fx, "W2"), world, "WORLD semantic");
  // Only the exact spelling "world" is filled by name; "World" stays zero.
  expectMatrix(value(fx, "World"), zero, "World is no automatic name");
  expectMatrix(value(fx, "WV"), worldView, "WorldView semantic");
  expectMatrix(value(fx, "WVP"), worldViewProjection, "WORLDVIEWPROJECTION semantic");
  expectMatrix(value(fx, "WorldViewProjection"), worldViewProjection, "WorldViewProjection");
  expectMatrix(value(fx, "worldInverseTranspose"), inverseTranspose, "worldInverseTranspose");
  expectMatrix(value(fx, "P"), projection, "PROJECTION semantic");
  expectMatrix(value(fx, "ViewInverse"), viewInverse, "ViewInverse");
  effectEnd(&fx);

  // With a WORLDVIEW parameter present, the one with semantic "WorldView" gets nothing.
  EffectHandle both =
      load("both_world_views.fx", "float4x4 A : WORLDVIEW; float4x4 B : WorldView;\n");
  // The device still holds the earlier transforms, so A is compared against the worldView computed
  // above; the values are read after effectEnd, which leaves matrix parameters as they were.
  ASSERT_EQ(effectBegin(&both, passes, 0), 0);
  effectEnd(&both);
  expectMatrix(value(both, "A"), worldView, "WORLDVIEW");
  expectMatrix(value(both, "B"), zero, "second WorldView");
}

// Ten values into float4 Rows[3]: 10 / 4 gives 2 whole groups, so cells 0 to 7 take 1 to 8, values
// 9 and 10 are dropped and the third row keeps its zeros.
TEST_F(EffectMethodsTest, Vector4ArrayTakesWholeGroupsOfFour) {
  EffectHandle fx = load("vectors.fx", "float4 Rows[3];\n");
  vectorN values(10);
  for (int i = 0; i < 10; ++i) values.set(i, float(i + 1));
  effectSetParamVector4Array(&fx, "Rows", values);
  const float* cells = fx->effect->GetValuePointer(fx->effect->GetParameterByName(nullptr, "Rows"));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(cells[i], i < 8 ? float(i + 1) : 0.0f) << i;
}

TEST_F(EffectMethodsTest, TexturesStayBoundUntilEndOrCleanup) {
  EffectHandle fx = load("textures.fx", "texture Image; texture Other;\n");
  const TextureHandle texture = createTexture(4, 4);
  // One handle serves every lookup below, since the parameter stays the same while textures come
  // and go.
  D3DXHANDLE image = fx->effect->GetParameterByName(nullptr, "Image");
  unsigned passes = 0;

  // Setting the same name twice records it once in boundTextureNames.
  effectSetParamTexture(&fx, "Image", texture);
  effectSetParamTexture(&fx, "Image", texture);
  effectSetParamTexture(&fx, "Other", TextureHandle());  // empty: nothing set, nothing recorded
  EXPECT_EQ(fx->boundTextureNames, std::vector<std::string>{"Image"});
  effectBegin(&fx, passes, 0);
  // effectEndNoCleanup ends without unbinding, so the texture is still on the parameter
  // afterwards.
  effectEndNoCleanup(&fx);
  EXPECT_EQ(fx->effect->GetTexturePointer(image), texture.get());
  // effectCleanup unbinds every recorded texture and empties the record.
  effectCleanup(&fx);
  EXPECT_EQ(fx->effect->GetTexturePointer(image), nullptr);
  EXPECT_TRUE(fx->boundTextureNames.empty());

  // effectEnd ends and cleans up in one call, so a texture set before begin is gone after it.
  effectSetParamTexture(&fx, "Image", texture);
  effectBegin(&fx, passes, 0);
  effectEnd(&fx);
  EXPECT_EQ(fx->effect->GetTexturePointer(image), nullptr);
}

// The second call reads the same name without rewriting the file and gets the very same effect, so
// a value set through one handle is seen through the other.
TEST_F(EffectMethodsTest, OneFileLoadedTwiceIsOneEffect) {
  EffectHandle first = load("shared.fx", "float Fade;\n");
  EffectHandle second = createEffectFromFile("shared.fx");
  ASSERT_EQ(first.get(), second.get());
  effectSetParamFloat(&first, "Fade", 0.25f);
  EXPECT_EQ(*second->effect->GetValuePointer(second->effect->GetParameterByName(nullptr, "Fade")),
            0.25f);
}

TEST_F(EffectMethodsTest, MissingOrBrokenFilesGiveInvalidEffects) {
  testing::internal::CaptureStderr();
  EffectHandle broken = load("broken.fx",
                             "float4 Bad() : COLOR { return undefinedThing; }\n"
                             "technique T { pass { PixelShader = compile ps_2_0 Bad(); "
                             "VertexShader = compile vs_2_0 Position(); } }\n");
  const std::string report = testing::internal::GetCapturedStderr();
  // rfind at position 0 returns 0 only when the report starts with this header.
  EXPECT_EQ(report.rfind("Effect compilation error\n--------------\n", 0), 0u) << report;
  EXPECT_NE(report.find("undefinedThing"), std::string::npos) << report;
  testing::internal::CaptureStderr();
  EffectHandle missing = createEffectFromFile("no_such_effect.fx");
  const std::string missingReport = testing::internal::GetCapturedStderr();
  EXPECT_NE(missingReport.find("warning: createEffectFromFile(\"no_such_effect.fx\"): no file"),
            std::string::npos)
      << missingReport;
  // Both handles behave alike: invalid, no technique set, and effectBegin returns 0 but leaves
  // passes at 3.
  for (EffectHandle* fx : {&broken, &missing}) {
    unsigned passes = 3;
    EXPECT_EQ(effectIsValid(fx), 0);
    EXPECT_EQ(effectSetTechnique(fx, "Plain"), 0);
    EXPECT_EQ(effectBegin(fx, passes, 0), 0);
    EXPECT_EQ(passes, 3u);
  }
}

// Includes come through the store beside the including file, nested; a fault in an included
// file is reported with that file's name and line.
TEST_F(EffectMethodsTest, IncludesResolveBesideTheIncludingFile) {
  std::filesystem::create_directories("incl/deeper");
  // common.fxh sits in incl/ and includes deeper/more.fxh relative to itself; HALF is defined in
  // the nested file and used after the include.
  std::ofstream("incl/common.fxh") << "#include \"deeper/more.fxh\"\nfloat Included = HALF;\n";
  std::ofstream("incl/deeper/more.fxh") << "// more\n#define HALF 0.5\nfloat Deeper = 0.25;\n";
  // main.fx lives in incl/, so "common.fxh" resolves to incl/common.fxh, not to a file in the
  // working folder.
  EffectHandle fx = load("incl/main.fx", "#include \"common.fxh\"\n");
  ASSERT_EQ(effectIsValid(&fx), 1);
  // Included = HALF = 0.5 shows the macro crossed the nested include.
  EXPECT_EQ(*fx->effect->GetValuePointer(fx->effect->GetParameterByName(nullptr, "Included")), 0.5f);
  EXPECT_EQ(*fx->effect->GetValuePointer(fx->effect->GetParameterByName(nullptr, "Deeper")), 0.25f);

  std::ofstream("incl/broken.fxh") << "\nfloat Fine;\ntechnique T { pass { Bogus = 1; } }\n";
  ::testing::internal::CaptureStderr();
  EffectHandle broken = load("incl/broken.fx", "\n#include \"broken.fxh\"\n");
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(effectIsValid(&broken), 0);
  EXPECT_NE(report.find("incl\\broken.fxh(3): unknown state 'Bogus'"), std::string::npos) << report;

  ::testing::internal::CaptureStderr();
  EffectHandle missing = load("incl/missing.fx", "#include \"nowhere.fxh\"\n");
  const std::string missingReport = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(effectIsValid(&missing), 0);
  EXPECT_NE(missingReport.find("nowhere.fxh"), std::string::npos) << missingReport;
}

TEST_F(EffectMethodsTest, TechniquesAreFoundByExactName) {
  // No parameters, so the file holds only kShaders and its one technique Plain.
  EffectHandle fx = load("techniques.fx", "");
  EXPECT_EQ(effectValidateTechnique(&fx, "Plain"), 1);
  EXPECT_EQ(effectSetTechnique(&fx, "Plain"), 1);
  // Technique names match case-sensitively: "plain" is not "Plain".
  EXPECT_EQ(effectValidateTechnique(&fx, "plain"), 0);
  EXPECT_EQ(effectSetTechnique(&fx, "Missing"), 0);
}

}  // namespace

namespace {

// The fill hands the function each texel's centre and the texel size; a gradient of both
// read back through getTextureData shows whether every texel got its own.
TEST_F(EffectMethodsTest, TextureShaderFillsEveryTexelAtItsCentre) {
  // Each texel's red is its centre x and green its centre y, in texture space; blue is size.x × 4,
  // which is 1/8 × 4 = 0.5 for a width of 8.
  std::ofstream("gradient.hlsl")
      << "float4 Gradient(float2 size : PSIZE, float2 p : POSITION) : COLOR\n"
         "{ return float4(p.x, p.y, size.x * 4, 1); }\n";
  TextureHandle texture = generateProceduralTextureFromFile("gradient.hlsl", "Gradient", "", 8, 4);
  ASSERT_TRUE(texture);
  vectorN data;
  int width = 0, height = 0;
  textureGetTextureData(texture, 5, data, width, height);
  ASSERT_EQ(width, 8);
  ASSERT_EQ(height, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      // Three floats per texel, row by row: texel (x, y) starts at (y × 8 + x) × 3.
      const int k = (y * 8 + x) * 3;
      // Expected values are rounded to 8 bits: for x = 0, 0.5 / 8 = 0.0625 → round(15.94) = 16 →
      // 16/255; the tolerance is one 8-bit step.
      EXPECT_NEAR(data.get(k), std::round((x + 0.5) / 8 * 255) / 255, 1.0 / 255) << x << "," << y;
      // Rows use height 4: for y = 0, 0.5 / 4 = 0.125 → round(31.875) = 32 → 32/255.
      EXPECT_NEAR(data.get(k + 1), std::round((y + 0.5) / 4 * 255) / 255, 1.0 / 255)
          << x << "," << y;
      // Blue 0.5 × 255 = 127.5 rounds to 128, so 128/255 in every texel.
      EXPECT_NEAR(data.get(k + 2), std::round(0.5 * 255) / 255, 1.0 / 255);
    }
  // An unknown function name and a missing file both give an empty handle.
  EXPECT_FALSE(generateProceduralTextureFromFile("gradient.hlsl", "Missing", "", 8, 4));
  EXPECT_FALSE(generateProceduralTextureFromFile("no_such.hlsl", "Gradient", "", 8, 4));
}

}  // namespace
