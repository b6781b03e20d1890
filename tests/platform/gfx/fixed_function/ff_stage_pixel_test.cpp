// Pixels of the texture stage cascade drawn by generated programs on real GL: every colour op
// on known arguments, saturation between stages, modifiers, TEMP and CONSTANT, the cascade's
// edge cases, specular add, bump environment mapping, alpha test and flat shading. Expected
// colours are the graphics API's published results for these set-ups or come from its
// formulas, never from our own output.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ff_gl_harness.h"
#include "platform/gfx/d3d9_constants.h"

namespace {

// Render targets are 32 x 32, so the probe at pixel (16, 16) lies in the middle of every
// full-screen quad these tests draw, away from the edges.
constexpr int kSize = 32;

// Shared fixture for the stage tests: every test needs the process-wide GL harness, and a test is
// skipped rather than failed when that harness has no context.
class FixedFunctionStages : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp stops the test body from running, so no render call is made against a
    // missing context.
    if (!FfGlHarness::instance().ready()) GTEST_SKIP() << "no GL 3.3 core context";
  }
};

// Unlit coloured, textured vertices; stage 0 samples a 2D texture unless a case says not.
FixedFunctionKey unlitKey() {
  FixedFunctionKey key;
  // Position, diffuse, specular and one texture set with the default two floats. The vertex fields
  // these tests fill in are all in the layout, so the DIFFUSE and SPECULAR arguments read the
  // vertex colours.
  key.setVertexLayoutFromFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1);
  // With lighting off, the vertex diffuse reaches stage 0 unchanged, so the expected colours
  // follow from the vertex bytes alone.
  key.lighting = 0;
  return key;
}

// Fills the six op and argument fields of one stage, narrowing each value to uint8_t. It leaves
// colorArg0, alphaArg0 and resultArg as the key already holds them, so a case that needs those
// sets them directly.
void setStage(FixedFunctionStageKey& stage, DWORD colorOp, DWORD colorArg1, DWORD colorArg2,
              DWORD alphaOp, DWORD alphaArg1, DWORD alphaArg2 = D3DTA_CURRENT) {
  stage.colorOp = static_cast<uint8_t>(colorOp);
  stage.colorArg1 = static_cast<uint8_t>(colorArg1);
  stage.colorArg2 = static_cast<uint8_t>(colorArg2);
  stage.alphaOp = static_cast<uint8_t>(alphaOp);
  stage.alphaArg1 = static_cast<uint8_t>(alphaArg1);
  stage.alphaArg2 = static_cast<uint8_t>(alphaArg2);
}

// Each op runs once on the same three arguments, so each expected colour can be traced by hand. In
// floats the diffuse is (1, 0, 0) with alpha 0.333, the texture (0, 1, 0) with alpha 0.6 and the
// factor (0.2, 0.2, 0.2) with alpha 0.867. ADDSIGNED, for example, gives (0, 1, 0) + (0.2, 0.2,
// 0.2) - 0.5 = (-0.3, 0.7, -0.3), which saturates to (0, 0.7, 0), that is 0x00b200.
TEST_F(FixedFunctionStages, EveryColorOpOnKnownArguments) {
  // ARG0 diffuse 0x55ff0000, ARG1 texture 0x9900ff00, ARG2 texture factor 0xdd333333.
  const struct {
    DWORD op;
    uint32_t expected;
  } cases[] = {
      {D3DTOP_SELECTARG1, 0x00ff00}, {D3DTOP_SELECTARG2, 0x333333},
      {D3DTOP_MODULATE, 0x003300}, {D3DTOP_MODULATE2X, 0x006600},
      {D3DTOP_MODULATE4X, 0x00cc00}, {D3DTOP_ADD, 0x33ff33},
      {D3DTOP_ADDSIGNED, 0x00b200}, {D3DTOP_ADDSIGNED2X, 0x00ff00},
      {D3DTOP_SUBTRACT, 0x00cc00}, {D3DTOP_ADDSMOOTH, 0x33ff33},
      {D3DTOP_BLENDDIFFUSEALPHA, 0x227722}, {D3DTOP_BLENDTEXTUREALPHA, 0x14ad14},
      {D3DTOP_BLENDFACTORALPHA, 0x07e407}, {D3DTOP_BLENDTEXTUREALPHAPM, 0x14ff14},
      {D3DTOP_BLENDCURRENTALPHA, 0x227722}, {D3DTOP_MODULATEALPHA_ADDCOLOR, 0x1fff1f},
      {D3DTOP_MODULATECOLOR_ADDALPHA, 0x99cc99}, {D3DTOP_MODULATEINVALPHA_ADDCOLOR, 0x14ff14},
      {D3DTOP_MODULATEINVCOLOR_ADDALPHA, 0xcc99cc}, {D3DTOP_DOTPRODUCT3, 0x999999},
      {D3DTOP_MULTIPLYADD, 0xff3300}, {D3DTOP_LERP, 0x003333},
  };
  FfGlHarness& gl = FfGlHarness::instance();
  // A fresh key for each op, so no stage state carries from one case into the next; only stage 0's
  // colour op differs between cases.
  for (const auto& c : cases) {
    FixedFunctionKey key = unlitKey();
    // Stage 0 is marked textured so that TEXTURE reads the bound texel. An untextured stage's
    // TEXTURE argument passes CURRENT instead, as a case in CascadeRulesAndArguments checks.
    key.stages[0].textureType = FixedFunctionTextureType::Texture2D;
    key.stages[0].colorOp = static_cast<uint8_t>(c.op);
    // Only the three-operand ops read ARG0. MULTIPLYADD gives ARG0 + ARG1 * ARG2 = (1, 0.2, 0),
    // 0xff3300. LERP uses ARG0 as the blend factor: 0 in red, and 0.2 in green and blue from ARG2,
    // so 0x003333.
    key.stages[0].colorArg0 = D3DTA_DIFFUSE;
    key.stages[0].colorArg1 = D3DTA_TEXTURE;
    key.stages[0].colorArg2 = D3DTA_TFACTOR;
    std::string log;
    FfVertex vertex;
    vertex.diffuse = 0x55ff0000;
    // The callback receives the program generated for key. Messages from building or drawing land
    // in log, which the assertion prints only when render reports failure.
    ASSERT_TRUE(gl.render(key, kSize, kSize, 0, [&](FfGlHarness& h, const FixedFunctionProgram& p) {
      // A 1x1 texture makes the sampled texel the same at every pixel, whatever coordinates the
      // quad carries.
      h.bindTexture2D(0, 1, 1, {0x9900ff00});
      h.setColor("ff_TextureFactor", 0xdd333333);
      h.draw(p, ffQuad(-1, -1, 1, 1, 0.5f, vertex));
    }, &log)) << log;
    // Only the colour is compared, with a tolerance of 3 to absorb rounding of fractional results.
    // BLENDTEXTUREALPHA, for instance, gives 0.6 * (0, 1, 0) + 0.4 * (0.2, 0.2, 0.2) = (0.08,
    // 0.68, 0.08), that is 20.4 and 173.4 in bytes, expected as 0x14ad14.
    EXPECT_TRUE(ffColorNear(gl.pixel(16, 16), c.expected, 3)) << "op " << c.op;
  }
}

// One cascade scenario. configure edits a fresh unlit key, the vertex carries diffuse and
// specular, and the remaining fields feed the uniforms and the 1x1 textures bound before the draw.
struct CascadeCase {
  const char* name;
  std::function<void(FixedFunctionKey&)> configure;
  uint32_t diffuse;
  uint32_t expected;
  // When false, only RGB is compared, so cases whose alpha does not matter need not predict it.
  bool withAlpha;
  int tolerance;
  // Opaque white unless a case overrides it, so an unmentioned TFACTOR reads as 1 in every
  // channel.
  uint32_t textureFactor = 0xFFFFFFFF;
  // constant0 feeds CONSTANT in stage 0 through ff_StageConstant[0], and constant1 feeds stage 1
  // through ff_StageConstant[1].
  uint32_t constant0 = 0, constant1 = 0;
  uint32_t texel = 0;  // stage 0's 1x1 texture when the case binds one
  uint32_t specular = 0;
  uint32_t texel1 = 0;  // stage 1's, likewise
};

TEST_F(FixedFunctionStages, CascadeRulesAndArguments) {
  const CascadeCase cases[] = {
      {"each stage result saturates before the next stage reads it",
       [](FixedFunctionKey& k) {
         // Stage 0 doubles white to 2, which saturates to 1 before stage 1 subtracts the 0x80
         // factor: 1 - 0.502 = 0.498, that is 0x7f, within 1 of 0x80. If 2 were carried on
         // unsaturated, stage 1 would still output white.
         setStage(k.stages[0], D3DTOP_ADD, D3DTA_DIFFUSE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
         setStage(k.stages[1], D3DTOP_SUBTRACT, D3DTA_CURRENT, D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_CURRENT);
       },
       0xffffffff, 0x808080, false, 1, 0x80808080},
      {"a negative stage result saturates at zero",
       [](FixedFunctionKey& k) {
         k.stages[0].textureType = FixedFunctionTextureType::Texture2D;
         // The black texel minus 0.5 is -0.5, which saturates to 0; adding the white diffuse then
         // gives white. Had -0.5 been carried on, stage 1 would give 0.5, about 0x80.
         setStage(k.stages[0], D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
         setStage(k.stages[1], D3DTOP_ADD, D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_CURRENT);
       },
       0xffffffff, 0xffffff, false, 1, 0x80808080, 0, 0, 0xff000000},
      {"ALPHAREPLICATE copies the alpha into the colour",
       [](FixedFunctionKey& k) {
         setStage(k.stages[0], D3DTOP_SELECTARG1, D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
       },
       0x80ff00ff, 0x808080, false, 1},
      {"DOTPRODUCT3 as colour op replaces the alpha as well",
       [](FixedFunctionKey& k) {
         // The dot product of diffuse (0x80, 0x80, 0xc0) with white is 4 * 0.5 * (0.002 + 0.002 +
         // 0.253), about 0.514, that is 0x83, within the tolerance of 4. Stage 1 replicates
         // CURRENT's alpha, which now holds that result and not the diffuse alpha 0x40 that
         // SELECTARG1 picked; that alpha would give 0x404040.
         setStage(k.stages[0], D3DTOP_DOTPRODUCT3, D3DTA_DIFFUSE, D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
         setStage(k.stages[1], D3DTOP_SELECTARG1, D3DTA_CURRENT | D3DTA_ALPHAREPLICATE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_CURRENT);
       },
       0x408080c0, 0x808080, false, 4},
      {"RESULTARG TEMP keeps CURRENT and a later stage reads TEMP",
       [](FixedFunctionKey& k) {
         setStage(k.stages[0], D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
         setStage(k.stages[1], D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TFACTOR);
         // Stage 1 writes TEMP, so CURRENT still holds stage 0's red diffuse. Stage 2 adds red and
         // TEMP's green to get yellow.
         k.stages[1].resultArg = D3DTA_TEMP;
         setStage(k.stages[2], D3DTOP_ADD, D3DTA_CURRENT, D3DTA_TEMP, D3DTOP_SELECTARG1, D3DTA_CURRENT);
       },
       0xffff0000, 0xffff00, false, 1, 0xff00ff00},
      {"CONSTANT reads the stage's constant; alpha of an untextured TEXTURE op passes CURRENT",
       [](FixedFunctionKey& k) {
         // The colour is stage 0's constant. The alpha asks for TEXTURE on an untextured stage and
         // gets CURRENT, the diffuse alpha 0xff, not the constant's 0x80.
         setStage(k.stages[0], D3DTOP_SELECTARG1, D3DTA_CONSTANT, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
       },
       0xffff0000, 0xffa1b2c3, true, 1, 0xFFFFFFFF, 0x80a1b2c3},
      {"CONSTANT with COMPLEMENT",
       [](FixedFunctionKey& k) {
         // COMPLEMENT gives 1 - x per channel: 0xff - 0xa1 = 0x5e, 0xff - 0xb2 = 0x4d and 0xff -
         // 0xc3 = 0x3c.
         setStage(k.stages[0], D3DTOP_SELECTARG1, D3DTA_CONSTANT | D3DTA_COMPLEMENT, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
       },
       0xffff0000, 0xff5e4d3c, true, 1, 0xFFFFFFFF, 0x80a1b2c3},
      {"CONSTANT with ALPHAREPLICATE",
       [](FixedFunctionKey& k) {
         setStage(k.stages[0], D3DTOP_SELECTARG1, D3DTA_CONSTANT | D3DTA_ALPHAREPLICATE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
       },
       0xffff0000, 0xff808080, true, 1, 0xFFFFFFFF, 0x80a1b2c3},
      {"alpha from CONSTANT, colour from CURRENT",
       [](FixedFunctionKey& k) {
         setStage(k.stages[0], D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_CONSTANT);
       },
       0xffff0000, 0x80ff0000, true, 1, 0xFFFFFFFF, 0x80a1b2c3},
      {"stage 0 DISABLE passes the diffuse colour with its alpha",
       [](FixedFunctionKey& k) { k.stages[0].colorOp = D3DTOP_DISABLE; },
       0x80ffff02, 0x80ffff02, true, 1},
      {"ALPHAOP DISABLE keeps CURRENT's alpha",
       [](FixedFunctionKey& k) {
         setStage(k.stages[0], D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_CURRENT);
       },
       0x80ffff02, 0x80ffff02, true, 1},
      {"TEMP starts at zero",
       [](FixedFunctionKey& k) {
         // Nothing writes TEMP before stage 0 reads it, so both colour and alpha come out 0, and
         // the alpha is compared here too.
         setStage(k.stages[0], D3DTOP_SELECTARG1, D3DTA_TEMP, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEMP);
       },
       0x80ffff02, 0x00000000, true, 1},
      {"stage 1 colour-only SUBTRACT of stage 1's constant",
       [](FixedFunctionKey& k) {
         setStage(k.stages[0], D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_CURRENT);
         // 0xff - 0x0f = 0xf0 in red and green, and 0x02 - 0x0f saturates to 0 in blue. ALPHAOP
         // DISABLE on stage 1 keeps CURRENT's alpha of 0x80.
         setStage(k.stages[1], D3DTOP_SUBTRACT, D3DTA_CURRENT, D3DTA_CONSTANT, D3DTOP_DISABLE, D3DTA_CURRENT);
       },
       0x80ffff02, 0x80f0f000, true, 1, 0xFFFFFFFF, 0, 0x0f0f0f0f},
      {"stage 1 SUBTRACT of stage 1's constant on colour and alpha",
       [](FixedFunctionKey& k) {
         setStage(k.stages[0], D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_CURRENT);
         // With the alpha op also subtracting, the alpha becomes 0x80 - 0x0f = 0x71.
         setStage(k.stages[1], D3DTOP_SUBTRACT, D3DTA_CURRENT, D3DTA_CONSTANT, D3DTOP_SUBTRACT, D3DTA_CURRENT, D3DTA_CONSTANT);
       },
       0x80ffff02, 0x71f0f000, true, 1, 0xFFFFFFFF, 0, 0x0f0f0f0f},
      {"SPECULAR argument and the specular add after the last stage",
       [](FixedFunctionKey& k) {
         // Per channel this is diffuse + 2 * specular: 0x10 + 0x40 = 0x50, 0x20 + 0x80 = 0xa0 and
         // 0x30 + 0xc0 = 0xf0.
         k.specularEnable = 1;
         setStage(k.stages[0], D3DTOP_ADD, D3DTA_DIFFUSE, D3DTA_SPECULAR, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
       },
       // The stage adds the specular once, the pipeline once more after the cascade.
       0xff102030, 0xff50a0f0, true, 1, 0xFFFFFFFF, 0, 0, 0, 0x00204060},
      {"PREMODULATE passes ARG1 on, multiplied by the next stage's texture",
       [](FixedFunctionKey& k) {
         setStage(k.stages[0], D3DTOP_PREMODULATE, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
         // Stage 1 is textured, so its texel, texel1, is the one that PREMODULATE's output is
         // multiplied by; stage 1 itself only passes CURRENT on.
         k.stages[1].textureType = FixedFunctionTextureType::Texture2D;
         setStage(k.stages[1], D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_CURRENT);
       },
       // 0xff, 0x80, 0x40 times 0x80, 0xff, 0x80: 0x80, 0x80, 0x20.
       0xffff8040, 0x808020, false, 1, 0xFFFFFFFF, 0, 0, 0, 0, 0xff80ff80},
  };
  FfGlHarness& gl = FfGlHarness::instance();
  for (const CascadeCase& c : cases) {
    FixedFunctionKey key = unlitKey();
    c.configure(key);
    FfVertex vertex;
    vertex.diffuse = c.diffuse;
    vertex.specular = c.specular;
    std::string log;
    // The clear colour is opaque green, which differs from every expected result, so a pixel that
    // was not drawn fails its check.
    ASSERT_TRUE(gl.render(key, kSize, kSize, 0xff00ff00, [&](FfGlHarness& h, const FixedFunctionProgram& p) {
      // Only a stage the case marks as textured gets a texture: stage 0 samples texel and stage 1
      // samples texel1.
      if (key.stages[0].textureType != FixedFunctionTextureType::None)
        h.bindTexture2D(0, 1, 1, {c.texel});
      if (key.stages[1].textureType != FixedFunctionTextureType::None)
        h.bindTexture2D(1, 1, 1, {c.texel1});
      h.setColor("ff_TextureFactor", c.textureFactor);
      // Both stage constants and the factor are set in every case, zero or white when the case
      // leaves them, so no value carries over from an earlier case.
      h.setColor("ff_StageConstant[0]", c.constant0);
      h.setColor("ff_StageConstant[1]", c.constant1);
      h.draw(p, ffQuad(-1, -1, 1, 1, 0.5f, vertex));
    }, &log)) << c.name << "\n" << log;
    EXPECT_TRUE(ffColorNear(gl.pixel(16, 16), c.expected, c.tolerance, c.withAlpha)) << c.name;
  }
}

TEST_F(FixedFunctionStages, BumpEnvironmentMappingOffsetsTheNextStage) {
  // Stage 1 reads a 4x1 texture of four colours; stage 0's texel (du, dv, l) = (0x80, 0, 0x40)
  // moves u by du * M00 = 0.502 * 0.5, one texel to the right.
  const std::vector<uint32_t> strip = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
  // Both bump ops run on the same set-up; only the luminance variant scales the colour that stage
  // 1 samples, by the factor computed below.
  for (DWORD op : {D3DTOP_BUMPENVMAP, D3DTOP_BUMPENVMAPLUMINANCE}) {
    FixedFunctionKey key = unlitKey();
    key.stages[0].textureType = FixedFunctionTextureType::Texture2D;
    key.stages[0].colorOp = static_cast<uint8_t>(op);
    key.stages[1].textureType = FixedFunctionTextureType::Texture2D;
    // Stage 1 reads coordinate set 0, the only set in the layout, so it starts from stage 0's
    // coordinates before the bump offset is added.
    key.stages[1].texCoordIndex = 0;
    setStage(key.stages[1], D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
    FfGlHarness& gl = FfGlHarness::instance();
    std::string log;
    ASSERT_TRUE(gl.render(key, kSize, kSize, 0, [&](FfGlHarness& h, const FixedFunctionProgram& p) {
      h.bindTexture2D(0, 1, 1, {0xff800040});
      h.bindTexture2D(1, 4, 1, strip);
      // Only M00 is non-zero, so the offset is du * 0.5 in u and nothing in v.
      h.setUniform("ff_BumpEnvMatrix[0]", {0.5f, 0, 0, 0});
      // Luminance scale 2 and offset 0.1; the plain BUMPENVMAP run gets the same uniforms, and its
      // expected scale is 1.
      h.setUniform("ff_BumpEnvLuminance[0]", {2.0f, 0.1f});
      h.draw(p, ffQuad(-1, -1, 1, 1, 0.5f));
    }, &log)) << log;
    // Luminance scale: sat(0.251 * 2 + 0.1) = 0.602 on the sampled colour.
    const double scale = op == D3DTOP_BUMPENVMAPLUMINANCE ? (0x40 / 255.0) * 2 + 0.1 : 1.0;
    // Pixel x = 3 sits in texel 0 (u = 0.09) and reads texel 1; x = 18 (u = 0.56) reads texel 3.
    EXPECT_TRUE(ffColorNear(gl.pixel(3, 16), ffColor(0, scale, 0), 1)) << "op " << op;
    // Pixel 18 is at u = 0.56, in texel 2; adding about 0.251 gives 0.81, which is inside the
    // white texel 3.
    EXPECT_TRUE(ffColorNear(gl.pixel(18, 16), ffColor(scale, scale, scale), 1)) << "op " << op;
  }
}

TEST_F(FixedFunctionStages, AlphaTestComparesWithTheReferenceByte) {
  // Diffuse alpha 0x80 against references 0x90, 0x80, 0x70: drawn (green) or discarded (red).
  const struct {
    DWORD func;
    bool drawn[3];
  } cases[] = {
      {D3DCMP_NEVER, {false, false, false}},  {D3DCMP_LESS, {true, false, false}},
      {D3DCMP_EQUAL, {false, true, false}},   {D3DCMP_LESSEQUAL, {true, true, false}},
      {D3DCMP_GREATER, {false, false, true}}, {D3DCMP_NOTEQUAL, {true, false, true}},
      {D3DCMP_GREATEREQUAL, {false, true, true}}, {D3DCMP_ALWAYS, {true, true, true}},
  };
  // The references are byte values such as 0x90 held as floats, not fractions of 1; they are
  // compared with the diffuse alpha 0x80.
  const float references[3] = {0x90, 0x80, 0x70};
  FfGlHarness& gl = FfGlHarness::instance();
  for (const auto& c : cases) {
    FixedFunctionKey key = unlitKey();
    // Each comparison reads alpha FUNC reference, so LESS draws only against 0x90 (0x80 < 0x90),
    // and GREATER only against 0x70.
    key.alphaTestFunc = static_cast<uint8_t>(c.func);
    setStage(key.stages[0], D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    for (int r = 0; r < 3; ++r) {
      FfVertex vertex;
      vertex.diffuse = 0x8000ff00;
      std::string log;
      // With a red clear, a discarded pixel stays red and a drawn one takes the green diffuse.
      // Both are exact bytes, hence tolerance 0.
      ASSERT_TRUE(gl.render(key, kSize, kSize, 0xffff0000, [&](FfGlHarness& h, const FixedFunctionProgram& p) {
        h.setUniform("ff_AlphaRef", {references[r]});
        h.draw(p, ffQuad(-1, -1, 1, 1, 0.5f, vertex));
      }, &log)) << log;
      EXPECT_TRUE(ffColorNear(gl.pixel(16, 16), c.drawn[r] ? 0x00ff00 : 0xff0000, 0))
          << "func " << c.func << " ref " << references[r];
    }
  }
}

TEST_F(FixedFunctionStages, FlatShadingTakesTheFirstVertexColours) {
  FixedFunctionKey key = unlitKey();
  key.flatShading = 1;
  // Specular is on, so flat shading must also take the specular from the first vertex.
  key.specularEnable = 1;
  setStage(key.stages[0], D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
  std::vector<FfVertex> triangle(3);
  const float corners[3][2] = {{-1, 1}, {1, 1}, {-1, -1}};
  const uint32_t diffuse[3] = {0xff800000, 0xff00ff00, 0xff0000ff};
  // The first vertex's diffuse 0x800000 plus its specular 0x000040 make 0x800040. Any mix with the
  // other vertices' green or blue would break the exact match at some probe.
  const uint32_t specular[3] = {0x00000040, 0x00ff0000, 0x0000ff00};
  for (int i = 0; i < 3; ++i) {
    triangle[i].position[0] = corners[i][0];
    triangle[i].position[1] = corners[i][1];
    triangle[i].diffuse = diffuse[i];
    triangle[i].specular = specular[i];
  }
  FfGlHarness& gl = FfGlHarness::instance();
  std::string log;
  ASSERT_TRUE(gl.render(key, kSize, kSize, 0, [&](FfGlHarness& h, const FixedFunctionProgram& p) {
    h.draw(p, triangle);
  }, &log)) << log;
  // Three probes spread over the triangle, each compared with tolerance 0, so every probed pixel
  // must carry exactly the first vertex's colours.
  for (auto [x, y] : {std::pair{2, 2}, std::pair{26, 2}, std::pair{2, 26}})
    EXPECT_TRUE(ffColorNear(gl.pixel(x, y), 0x800040, 0)) << x << "," << y;
}

}  // namespace
