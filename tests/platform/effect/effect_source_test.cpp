// The effect-file front end: what it reads from declarations and passes, what it leaves for
// the HLSL compiler, and the errors it reports for malformed text.
#include "platform/effect/effect_source.h"

#include <gtest/gtest.h>

namespace {

fx::EffectSource parse(const std::string& text) {
  fx::EffectSource source;
  std::string errors;
  // parseEffect's result is checked with EXPECT, not ASSERT, so a failed parse marks the calling
  // test failed and prints the collected errors, but the source is still returned and the caller's
  // assertions still run on whatever was filled in.
  EXPECT_TRUE(fx::parseEffect(text, &source, &errors)) << errors;
  return source;
}

TEST(EffectSource, ReadsParametersWithSemanticsAnnotationsAndDefaults) {
  const fx::EffectSource s = parse(
      "float4x4 WVP : WORLDVIEWPROJECTION;\n"
      "float Fade <string UIName = \"fade\"; float UIMin = 0;> = 0.5f;\n"
      "static float hidden = 2;\n"
      "float4 Tint = float4(1, -0.5, 0x10, 1e-1);\n"
      "float3 Arr[2] = { {1,2,3}, {4,5,6} };\n"
      "texture Tex : DIFFUSE;\n"
      "sampler2D Samp = sampler_state { Texture = <Tex>; MinFilter = Linear; addressu = CLAMP; "
      "};\n");
  // With hidden dropped, the indices run WVP, Fade, Tint, Arr, Tex, Samp, so Tint is parameters[2]
  // and not [3].
  ASSERT_EQ(s.parameters.size(), 6u);  // the static one is not visible
  EXPECT_EQ(s.parameters[0].semantic, "WORLDVIEWPROJECTION");
  EXPECT_TRUE(s.parameters[0].isMatrix);
  EXPECT_EQ(s.parameters[1].defaults, std::vector<float>{0.5f});
  // Hex and exponent literals are evaluated and the minus sign is applied: 0x10 gives 16 and 1e-1
  // gives 0.1f.
  EXPECT_EQ(s.parameters[2].defaults, (std::vector<float>{1, -0.5f, 16, 0.1f}));
  EXPECT_EQ(s.parameters[3].elements, 2);
  // Two float3 elements written as nested braces are flattened into 2 x 3 = 6 defaults.
  EXPECT_EQ(s.parameters[3].defaults.size(), 6u);
  EXPECT_EQ(s.parameters[4].type, fx::BaseType::Texture);
  ASSERT_EQ(s.parameters[5].samplerStates.size(), 3u);
  // State names match whatever their case (addressu), and named values are stored as numbers; [2]
  // is the third assignment in source order.
  EXPECT_EQ(s.parameters[5].samplerStates[2].value.value, std::vector<double>{3});  // CLAMP
  // What the HLSL compiler cannot read is blanked, line breaks kept.
  EXPECT_EQ(s.shaderCode.find("sampler_state"), std::string::npos);
  EXPECT_EQ(s.shaderCode.find("texture"), std::string::npos);
  EXPECT_EQ(s.shaderCode.find("UIName"), std::string::npos);
  EXPECT_NE(s.shaderCode.find("sampler2D Samp"), std::string::npos);
  // The input holds seven '\n', and the blanked shaderCode must still hold the same seven.
  EXPECT_EQ(std::count(s.shaderCode.begin(), s.shaderCode.end(), '\n'), 7);
}

TEST(EffectSource, ReadsTechniquesPassesAndStateValues) {
  const fx::EffectSource s = parse(
      "float A = 0.5; texture T;\n"
      "float4 PS() : COLOR { return 1; }\n"
      "technique Main < int x = 1; > {\n"
      "  pass P0 { PixelShader = compile ps_2_0 PS(2.0, -1); VertexShader = NULL;\n"
      "            ColorWriteEnable = red | Green | BLUE; SrcBlend = SrcAlpha; CullMode = none;\n"
      "            AlphaRef = (A * 255); FogColor = 0xFF804020; Texture[3] = <T>; ZEnable = "
      "false;\n"
      "            CullMode = CW; }\n"
      "  pass { }\n"
      "}\n"
      "technique10 Later { pass { SetVertexShader(CompileShader(vs_4_0, VS())); } }\n");
  // technique10 Later is not collected, so only Main appears.
  ASSERT_EQ(s.techniques.size(), 1u);
  const fx::Technique& t = s.techniques[0];
  EXPECT_EQ(t.name, "Main");
  // The empty, unnamed pass still counts as a pass.
  ASSERT_EQ(t.passes.size(), 2u);
  const auto& states = t.passes[0].states;
  // The second CullMode is dropped from its first place and its value is appended at the end, so
  // AlphaRef sits at [4], FogColor at [5], Texture[3] at [6] and the CW CullMode at [8].
  ASSERT_EQ(states.size(), 9u);  // the second CullMode replaces the first
  EXPECT_TRUE(states[0].isShader);
  EXPECT_EQ(states[0].shader.profile, "ps_2_0");
  // Each compile argument is kept as its own float vector, with the sign folded in: 2.0 gives {2}
  // and -1 gives {-1}.
  EXPECT_EQ(states[0].shader.arguments, (std::vector<std::vector<float>>{{2}, {-1}}));
  EXPECT_TRUE(states[1].isNull);
  // Flag names joined by '|' stay an Or expression and are not folded into one number.
  EXPECT_EQ(states[2].value.op, fx::Expr::Op::Or);
  // SrcAlpha is stored as the number 5.
  EXPECT_EQ(states[3].value.value, std::vector<double>{5});
  // (A * 255) stays a Mul expression because A is a parameter, not a literal.
  EXPECT_EQ(states[4].value.op, fx::Expr::Op::Mul);
  EXPECT_EQ(states[5].value.value, std::vector<double>{double(0xFF804020u)});
  EXPECT_EQ(states[6].index, 3);
  EXPECT_EQ(states[8].value.value, std::vector<double>{2});  // CW
  EXPECT_EQ(s.shaderCode.find("technique"), std::string::npos);
  EXPECT_NE(s.shaderCode.find("float4 PS()"), std::string::npos);
}

TEST(EffectSource, ReportsMalformedTextWithItsLine) {
  // Each message is a fragment searched for in errors, not the whole text. Worked cases: a[N *
  // 0.25] gives 0.5, which is not a whole size; {1, 2, 3} gives three floats where float2 elements
  // need a multiple of two; v[2] indexes a two-element array.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"technique T { pass { Bogus = 1; } }", "line 1: unknown state 'Bogus'"},
      {"technique T {\n pass { CullMode = Sideways; } }", "line 2: unknown value 'Sideways'"},
      {"technique T { pass { ColorOp[9] = Modulate; } }", "index out of range"},
      {"technique T { pass { VertexShader = asm { mov oPos, v0 }; } }", "assembly"},
      {"technique T { pass { Texture[0] = <Missing>; } }", "not a texture parameter"},
      {"float4 f = float4(1, x, 2);", "'x' is not a constant"},
      {"float a[] ;", "unsized array needs an initialiser"},
      {"float2 a[] = {1, 2, 3};", "fill whole elements"},
      {"static const int N = 2; float a[N * 0.25];", "bad array size"},
      {"VertexShader v[2] = { NULL, NULL }; technique T { pass { VertexShader = (v[2]); } }",
       "index out of range"},
      {"technique T { pass {", "end of file"},
      {"float a[0];", "array size"},
      {"string s = \"open", "unterminated string"},
      {"technique T { pass { AlphaRef = "
       "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1; } }",
       "nested too deeply"},
  };
  // A fresh source and errors for each case, so messages from an earlier case cannot satisfy a
  // later one.
  for (const auto& c : cases) {
    fx::EffectSource source;
    std::string errors;
    EXPECT_FALSE(fx::parseEffect(c.text, &source, &errors)) << c.text;
    EXPECT_NE(errors.find(c.message), std::string::npos) << c.text << " -> " << errors;
  }
}

}  // namespace
