// HLSL entry point -> SPIR-V (glslang) -> GLSL 330 (SPIRV-Cross), with the renaming that lets
// the device's program hook bind the result.
#include "platform/effect/hlsl_compiler.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <cctype>
#include <map>
#include <regex>
#include <mutex>
#include <optional>
#include <spirv_cross/spirv_glsl.hpp>
#include <tuple>

namespace fx {
namespace {

// Held by compileStage for the whole lookup and compilation, so compilations run one at a time and
// the cache and glslang's process setup are never used concurrently.
std::mutex gMutex;  // glslang's process state and the cache

// "texcoord" -> "TEXCOORD0", "COLOR1" stays; the index makes VS outputs and PS inputs agree.
std::string normalSemantic(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (s.empty() || !std::isdigit(static_cast<unsigned char>(s.back()))) s += '0';
  return s;
}

std::optional<gfx::Semantic> vertexSemantic(const std::string& s) {
  static const std::pair<const char*, gfx::Semantic> kTable[] = {
      {"POSITION0", gfx::Semantic::Position},
      {"NORMAL0", gfx::Semantic::Normal},
      {"COLOR0", gfx::Semantic::Color0},
      {"COLOR1", gfx::Semantic::Color1},
      {"TEXCOORD0", gfx::Semantic::TexCoord0},
      {"TEXCOORD1", gfx::Semantic::TexCoord1},
      {"TEXCOORD2", gfx::Semantic::TexCoord2},
      {"TEXCOORD3", gfx::Semantic::TexCoord3},
      {"TEXCOORD4", gfx::Semantic::TexCoord4},
      {"TEXCOORD5", gfx::Semantic::TexCoord5},
      {"TEXCOORD6", gfx::Semantic::TexCoord6},
      {"TEXCOORD7", gfx::Semantic::TexCoord7},
      {"TANGENT0", gfx::Semantic::Tangent},
      {"BINORMAL0", gfx::Semantic::Binormal},
      {"BLENDWEIGHT0", gfx::Semantic::BlendWeight},
      {"BLENDWEIGHT1", gfx::Semantic::BlendWeight1},
      {"BLENDWEIGHT2", gfx::Semantic::BlendWeight2},
      {"BLENDWEIGHT3", gfx::Semantic::BlendWeight3},
      {"BLENDWEIGHT4", gfx::Semantic::BlendWeight4},
      {"BLENDWEIGHT5", gfx::Semantic::BlendWeight5},
      {"BLENDWEIGHT6", gfx::Semantic::BlendWeight6},
      {"BLENDINDICES0", gfx::Semantic::BlendIndices},
      {"PSIZE0", gfx::Semantic::PointSize}};
  // Only exact normalised names match; anything else, such as `POSITION1`, yields nullopt, which
  // toGlsl reports as an unsupported vertex input.
  for (const auto& [name, semantic] : kTable)
    if (s == name) return semantic;
  return std::nullopt;
}

bool isVertex(ShaderStage stage) {
  return stage == ShaderStage::Vertex || stage == ShaderStage::VertexBeforeFixedFunction;
}

bool toSpirv(const std::string& code, const std::string& entry, ShaderStage stage,
             std::vector<uint32_t>* spirv, std::string* errors) {
  // A function-local static, so InitializeProcess runs once, on the first call.
  static const bool initialised = glslang::InitializeProcess();
  (void)initialised;
  const EShLanguage language = isVertex(stage) ? EShLangVertex : EShLangFragment;
  glslang::TShader shader(language);
  const char* text = code.c_str();
  const int length = int(code.size());
  shader.setStringsWithLengths(&text, &length, 1);
  shader.setEntryPoint(entry.c_str());
  // HLSL source for a Vulkan SPIR-V 1.0 target; the HLSL functionality extension keeps each
  // variable's HLSL semantic as a decoration, which semanticOf reads back.
  shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientVulkan, 100);
  shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  shader.setEnvTargetHlslFunctionality1();
  // Resources and stage variables get bindings and locations automatically, so HLSL without
  // explicit layout still links.
  shader.setAutoMapBindings(true);
  shader.setAutoMapLocations(true);
  const auto messages =
      EShMessages(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl | EShMsgHlslDX9Compatible);
  // Failures append glslang's info log to *errors and return false; text already in *errors is
  // kept.
  if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
    *errors += shader.getInfoLog();
    return false;
  }
  glslang::TProgram program;
  program.addShader(&shader);
  if (!program.link(messages) || !program.mapIO()) {
    *errors += program.getInfoLog();
    return false;
  }
  glslang::GlslangToSpv(*program.getIntermediate(language), *spirv);
  return true;
}

// The fixed-function pixel stage's input for a vertex output semantic, empty when it has none.
std::string fixedFunctionInput(const std::string& semantic) {
  if (semantic == "COLOR0") return "ff_oDiffuse";
  if (semantic == "COLOR1") return "ff_oSpecular";
  if (semantic == "FOG0") return "ff_oFog";
  // Only TEXCOORD0 to TEXCOORD7 qualify: nine characters with a last character at most '7', so
  // `TEXCOORD5` gives `ff_oTexCoord[5]`.
  if (semantic.size() == 9 && semantic.rfind("TEXCOORD", 0) == 0 && semantic[8] <= '7')
    return "ff_oTexCoord[" + semantic.substr(8) + "]";
  return {};
}

// Turns the vertex function's outputs into globals and copies them, widened to four
// components as the pipeline does ((0, 0, 0, 1) for what is not written), into the
// fixed-function pixel stage's inputs after the function runs.
bool writeFixedFunctionInputs(std::string* glsl, std::string* errors) {
  // Matches SPIRV-Cross declarations of the v_-renamed vertex outputs, with or without a layout
  // qualifier.
  static const std::regex output(R"((?:layout\(location = \d+\) )?out (float|vec[234]) v_(\w+);)");
  static const std::regex mainFunction(R"(\bvoid main\()");
  static const char* kWiden[] = {"", "vec4(%, 0.0, 0.0, 1.0)", "vec4(%, 0.0, 1.0)",
                                 "vec4(%, 1.0)", "%"};
  std::string copies, result;
  size_t last = 0;
  for (auto it = std::sregex_iterator(glsl->begin(), glsl->end(), output);
       it != std::sregex_iterator(); ++it) {
    const std::string type = (*it)[1], semantic = (*it)[2];
    if (semantic == "POSITION0") continue;  // becomes gl_Position
    const std::string input = fixedFunctionInput(semantic);
    if (input.empty()) {
      *errors += "vertex output semantic '" + semantic +
                 "' has no use without a pixel shader (COLOR0, COLOR1, TEXCOORD0-7 and FOG have)\n";
      return false;
    }
    // The component count picks the widening pattern: `float` is 1, `vec3` is 3, so a vec2
    // TEXCOORD0 is copied as `vec4(v_TEXCOORD0, 0.0, 1.0)`.
    const int size = type == "float" ? 1 : type[3] - '0';
    // The `out` declaration is replaced by a plain global of the same type and name, so fx_main
    // writes it and the wrapper main reads it.
    result += glsl->substr(last, size_t(it->position()) - last) + type + " v_" + semantic + ";";
    last = size_t(it->position() + it->length());
    // Fog stays a scalar, copied as written into ff_oFog.
    std::string value = semantic == "FOG0" ? "v_" + semantic : std::string(kWiden[size]);
    if (const size_t at = value.find('%'); at != std::string::npos)
      value.replace(at, 1, "v_" + semantic);
    copies += "    " + input + " = " + value + ";\n";
  }
  result += glsl->substr(last);
  // The entry function becomes fx_main; the appended main sets defaults for outputs the function
  // does not write (diffuse 1, specular 0, texcoords (0, 0, 0, 1), fog 1), calls fx_main, then
  // applies the copies so written outputs override the defaults.
  result = std::regex_replace(result, mainFunction, "void fx_main(");
  *glsl = result +
          "vec4 ff_oDiffuse, ff_oSpecular, ff_oTexCoord[8];\n"
          "float ff_oFog;\n"
          "void main()\n{\n"
          "    ff_oDiffuse = vec4(1.0);\n"
          "    ff_oSpecular = vec4(0.0);\n"
          "    for (int i = 0; i < 8; ++i) ff_oTexCoord[i] = vec4(0.0, 0.0, 0.0, 1.0);\n"
          "    ff_oFog = 1.0;\n"
          "    fx_main();\n" +
          copies + "}\n";
  return true;
}

// The fixed-function vertex stage's output for a pixel input semantic, empty when it has none.
std::string fixedFunctionOutput(const std::string& semantic) {
  if (semantic == "COLOR0") return "ff_vDiffuse";
  if (semantic == "COLOR1") return "ff_vSpecular";
  // Each texture coordinate is a separate input named ff_vTexCoordN, so TEXCOORD2 gives
  // ff_vTexCoord2, not an array element.
  if (semantic.size() == 9 && semantic.rfind("TEXCOORD", 0) == 0 && semantic[8] <= '7')
    return "ff_vTexCoord" + semantic.substr(8);
  return {};
}

// The value of a pixel input that no vertex stage interpolates, empty for ordinary inputs:
// VPOS is the pixel's integer position with a top-left origin (render targets are drawn
// upside down in GL, so gl_FragCoord.y already counts from the top; centres sit at .5), VFACE
// is positive on front faces (the device makes the original's clockwise faces GL's front).
std::string pixelSystemValue(const std::string& semantic) {
  if (semantic == "VPOS0") return "vec4(gl_FragCoord.xy - 0.5, 0.0, 0.0)";
  if (semantic == "VFACE0") return "vec4(gl_FrontFacing ? 1.0 : -1.0)";
  return {};
}

// Turns the pixel function's inputs that do not come from a vertex shader (system values,
// and all of them behind the fixed-function vertex stage) into globals filled before the
// function runs.
bool readPixelInputs(std::string* glsl, bool afterFixedFunction, std::string* errors) {
  static const std::regex input(R"((?:layout\(location = \d+\) )?in (float|vec[234]) v_(\w+);)");
  static const std::regex mainFunction(R"(\bvoid main\()");
  static const char* kSwizzle[] = {"", ".x", ".xy", ".xyz", ""};
  std::string declarations, copies, result;
  size_t last = 0;
  for (auto it = std::sregex_iterator(glsl->begin(), glsl->end(), input);
       it != std::sregex_iterator(); ++it) {
    const std::string type = (*it)[1], semantic = (*it)[2];
    std::string value = pixelSystemValue(semantic);
    // With a vertex shader in front, ordinary inputs stay varyings fed by its v_ outputs; only
    // system values are rewritten.
    if (value.empty() && !afterFixedFunction) continue;
    if (value.empty()) {
      value = fixedFunctionOutput(semantic);
      if (value.empty()) {
        *errors += "pixel input semantic '" + semantic +
                   "' has no value without a vertex shader (COLOR0, COLOR1, TEXCOORD0-7, VPOS and "
                   "VFACE have)\n";
        return false;
      }
      // Each fixed-function output is declared once, however many inputs read it.
      if (declarations.find(" " + value + ";") == std::string::npos)
        declarations += "in vec4 " + value + ";\n";
    }
    const int size = type == "float" ? 1 : type[3] - '0';
    result += glsl->substr(last, size_t(it->position()) - last) + type + " v_" + semantic + ";";
    last = size_t(it->position() + it->length());
    // The vec4 source is swizzled down to the input's width: a vec2 TEXCOORD1 becomes `v_TEXCOORD1
    // = ff_vTexCoord1.xy;`, while a vec4 takes it whole.
    copies += "    v_" + semantic + " = " + value + kSwizzle[size] + ";\n";
  }
  // With nothing to fill, the text is left untouched and main keeps its name.
  if (copies.empty()) return true;
  result += glsl->substr(last);
  result = std::regex_replace(result, mainFunction, "void fx_main(");
  *glsl = result + declarations + "void main()\n{\n" + copies + "    fx_main();\n}\n";
  return true;
}

std::string semanticOf(const spirv_cross::CompilerGLSL& c, spirv_cross::ID id) {
  // The HLSL semantic decoration is read from the SPIR-V and normalised, so stage variables are
  // named by semantic rather than by glslang's variable names.
  return normalSemantic(c.get_decoration_string(id, spv::DecorationHlslSemanticGOOGLE));
}

bool toGlsl(const std::vector<uint32_t>& spirv, ShaderStage stage, const std::string& blockName,
            CompiledStage* out, std::string* errors) {
  spirv_cross::CompilerGLSL compiler(spirv);
  spirv_cross::CompilerGLSL::Options options;
  // Desktop GLSL 330 without 420pack, so no binding qualifiers, with uniform blocks emitted as
  // plain uniforms.
  options.version = 330;
  options.es = false;
  options.enable_420pack_extension = false;
  options.emit_uniform_buffer_as_plain_uniforms = true;
  compiler.set_common_options(options);
  const spirv_cross::ShaderResources resources = compiler.get_shader_resources();

  // Vertex stage only: the name of the POSITION0 output, copied into gl_Position after the text is
  // generated.
  std::string positionOutput;
  for (const auto& input : resources.stage_inputs) {
    const std::string semantic = semanticOf(compiler, input.id);
    if (isVertex(stage)) {
      const std::optional<gfx::Semantic> meaning = vertexSemantic(semantic);
      if (!meaning) {
        *errors += "vertex input semantic '" + semantic + "' is not supported\n";
        return false;
      }
      // Vertex inputs are named a_<semantic> and lose their location decoration, so no layout
      // location is written and the recorded attributes give the name to bind each meaning to.
      compiler.set_name(input.id, "a_" + semantic);
      compiler.unset_decoration(input.id, spv::DecorationLocation);
      out->attributes.emplace_back("a_" + semantic, *meaning);
    } else {
      // Pixel inputs take the same v_<semantic> names as vertex outputs, which is how the two
      // stages' varyings match.
      compiler.set_name(input.id, "v_" + semantic);
    }
  }
  for (const auto& output : resources.stage_outputs) {
    const std::string semantic = semanticOf(compiler, output.id);
    if (isVertex(stage)) {
      compiler.set_name(output.id, "v_" + semantic);
      if (semantic == "POSITION0") positionOutput = "v_" + semantic;
    } else if (semantic.rfind("COLOR", 0) == 0 || semantic.rfind("SV_TARGET", 0) == 0) {
      compiler.set_name(output.id, "o_" + semantic);
      compiler.set_decoration(output.id, spv::DecorationLocation, uint32_t(semantic.back() - '0'));
    } else {
      *errors += "pixel output semantic '" + semantic + "' is not supported\n";
      return false;
    }
  }
  for (const auto& block : resources.uniform_buffers) {
    // Every uniform block is named blockName and its struct type blockName_Globals; blockMembers
    // records the member names in member order.
    compiler.set_name(block.id, blockName);
    compiler.set_name(block.base_type_id, blockName + "_Globals");
    out->blockName = blockName;
    const spirv_cross::SPIRType& type = compiler.get_type(block.base_type_id);
    for (uint32_t i = 0; i < type.member_types.size(); ++i)
      out->blockMembers.push_back(compiler.get_member_name(block.base_type_id, i));
  }
  // Combined image samplers are recorded by name, in the order SPIRV-Cross lists them.
  for (const auto& sampler : resources.sampled_images) out->samplers.push_back(sampler.name);

  out->glsl = compiler.compile();
  // The rewrites run on the generated text in order: pixel inputs, then the fixed-function wrapper
  // for vertex functions, and last the gl_Position line, so rfind('}') finds the end of whichever
  // main comes last, the wrapper's included, after fx_main has run.
  if (!isVertex(stage) &&
      !readPixelInputs(&out->glsl, stage == ShaderStage::PixelAfterFixedFunction, errors))
    return false;
  if (stage == ShaderStage::VertexBeforeFixedFunction &&
      !writeFixedFunctionInputs(&out->glsl, errors))
    return false;
  if (!positionOutput.empty()) {
    // The vertex function writes POSITION as an ordinary output; the rasteriser needs it in
    // gl_Position.  main() is the last function SPIRV-Cross writes.
    const size_t close = out->glsl.rfind('}');
    out->glsl.insert(close, "    gl_Position = " + positionOutput + ";\n");
  }
  return true;
}

}  // namespace

bool compileStage(const std::string& code, const std::string& entry, ShaderStage stage,
                  const std::string& blockName, CompiledStage* out, std::string* errors) {
  std::lock_guard<std::mutex> lock(gMutex);
  static std::map<std::tuple<std::string, std::string, ShaderStage, std::string>, CompiledStage>
      cache;
  // The key covers every input of the compilation; a hit copies the cached result and adds nothing
  // to *errors.
  auto key = std::make_tuple(code, entry, stage, blockName);
  if (auto found = cache.find(key); found != cache.end()) {
    *out = found->second;
    return true;
  }
  std::vector<uint32_t> spirv;
  CompiledStage compiled;
  // Exceptions from either step become an error line; failures are not cached, so a failing source
  // is compiled again and its messages appended again on each call, with *out left unchanged.
  try {
    if (!toSpirv(code, entry, stage, &spirv, errors) ||
        !toGlsl(spirv, stage, blockName, &compiled, errors))
      return false;
  } catch (const std::exception& e) {
    *errors += std::string(e.what()) + "\n";
    return false;
  }
  cache.emplace(std::move(key), compiled);
  *out = std::move(compiled);
  return true;
}

}  // namespace fx
