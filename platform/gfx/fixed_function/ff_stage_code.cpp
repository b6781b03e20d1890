// The texture stage cascade of the generated fragment shader: per stage, the texture sample,
// the arguments with their COMPLEMENT and ALPHAREPLICATE modifiers, the colour and alpha ops,
// saturation of every stage result, the CURRENT / TEMP result register, bump environment
// mapping of the next stage's coordinates, PREMODULATE, and the specular add after the last
// stage. The list of stages and their effective ops comes from resolveStageCascade.
#include <string>

#include "platform/gfx/d3d9_constants.h"
#include "platform/gfx/fixed_function/ff_program_parts.h"

namespace {

std::string stageTexture(int stage) { return "ff_texture" + std::to_string(stage); }

std::string argument(uint32_t arg, int stage, GlslSource& fs) {
  std::string value;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: value = "ff_diffuse"; break;
    case D3DTA_CURRENT: value = "ff_current"; break;
    case D3DTA_TEXTURE: value = stageTexture(stage); break;
    case D3DTA_TFACTOR:
      fs.uniform("vec4", "ff_TextureFactor");
      value = "ff_TextureFactor";
      break;
    case D3DTA_SPECULAR: value = "ff_specular"; break;
    case D3DTA_TEMP: value = "ff_temp"; break;
    case D3DTA_CONSTANT:
      fs.uniform("vec4", "ff_StageConstant", FixedFunctionKey::kStageCount);
      value = "ff_StageConstant[" + std::to_string(stage) + "]";
      break;
    default: value = "vec4(0.0)"; break;  // no such register: reads as zero
  }
  if (arg & D3DTA_COMPLEMENT) value = "(vec4(1.0) - " + value + ")";
  if (arg & D3DTA_ALPHAREPLICATE) value = value + ".aaaa";
  return value;
}

// The alpha an op of the BLEND*ALPHA family blends with.
std::string blendAlpha(uint32_t op, int stage, GlslSource& fs) {
  switch (op) {
    case D3DTOP_BLENDDIFFUSEALPHA: return "ff_diffuse.a";
    case D3DTOP_BLENDTEXTUREALPHA: return stageTexture(stage) + ".a";
    case D3DTOP_BLENDFACTORALPHA:
      fs.uniform("vec4", "ff_TextureFactor");
      return "ff_TextureFactor.a";
    default: return "ff_current.a";
  }
}

// The op's formula on component(s) `c` ("rgb" or "a") of the arguments a0, a1, a2 (vec4
// locals); saturation happens when the stage stores its result.
std::string operation(uint32_t op, const std::string& a0, const std::string& a1,
                      const std::string& a2, const std::string& c, int stage, GlslSource& fs) {
  const std::string x0 = a0 + "." + c, x1 = a1 + "." + c, x2 = a2 + "." + c;
  switch (op) {
    case D3DTOP_SELECTARG2: return x2;
    case D3DTOP_MODULATE: return x1 + " * " + x2;
    case D3DTOP_MODULATE2X: return "2.0 * " + x1 + " * " + x2;
    case D3DTOP_MODULATE4X: return "4.0 * " + x1 + " * " + x2;
    case D3DTOP_ADD: return x1 + " + " + x2;
    case D3DTOP_ADDSIGNED: return x1 + " + " + x2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X: return "2.0 * (" + x1 + " + " + x2 + " - 0.5)";
    case D3DTOP_SUBTRACT: return x1 + " - " + x2;
    case D3DTOP_ADDSMOOTH: return x1 + " + " + x2 + " - " + x1 + " * " + x2;
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDFACTORALPHA:
    case D3DTOP_BLENDCURRENTALPHA:
      return "mix(" + x2 + ", " + x1 + ", " + blendAlpha(op, stage, fs) + ")";
    case D3DTOP_BLENDTEXTUREALPHAPM:
      return x1 + " + " + x2 + " * (1.0 - " + stageTexture(stage) + ".a)";
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return x1 + " + " + a1 + ".a * " + x2;
    case D3DTOP_MODULATECOLOR_ADDALPHA: return x1 + " * " + x2 + " + " + a1 + ".a";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return "(1.0 - " + a1 + ".a) * " + x2 + " + " + x1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return "(1.0 - " + x1 + ") * " + x2 + " + " + a1 + ".a";
    case D3DTOP_DOTPRODUCT3:
      return "4.0 * dot(" + a1 + ".rgb - 0.5, " + a2 + ".rgb - 0.5)";
    case D3DTOP_MULTIPLYADD: return x0 + " + " + x1 + " * " + x2;
    case D3DTOP_LERP: return "mix(" + x2 + ", " + x1 + ", " + x0 + ")";
    default: return x1;  // SELECTARG1, PREMODULATE
  }
}

// Declares the arguments `op` reads as vec4 locals named <prefix>0..2.
void declareArguments(const ResolvedStageOp& op, const std::string& prefix, int stage,
                      GlslSource& fs) {
  if (stageOpReadsArg0(op.op))
    fs.line("  vec4 " + prefix + "0 = " + argument(op.arg0, stage, fs) + ";");
  if (stageOpReadsArg1(op.op))
    fs.line("  vec4 " + prefix + "1 = " + argument(op.arg1, stage, fs) + ";");
  if (stageOpReadsArg2(op.op))
    fs.line("  vec4 " + prefix + "2 = " + argument(op.arg2, stage, fs) + ";");
}

const char* samplerType(FixedFunctionTextureType type) {
  switch (type) {
    case FixedFunctionTextureType::Cube: return "samplerCube";
    case FixedFunctionTextureType::Volume: return "sampler3D";
    default: return "sampler2D";
  }
}

// Samples the stage's texture; a preceding bump stage offsets the coordinates and, for
// BUMPENVMAPLUMINANCE, scales the sample.
void writeTextureSample(const FixedFunctionKey& key, const ResolvedStage& stage,
                        const ResolvedStage* bumpBefore, GlslSource& fs) {
  const std::string index = std::to_string(stage.index);
  fs.uniform(samplerType(stage.textureType), "ff_Texture" + index);
  fs.line("vec4 ff_coord" + index + " = " + fragmentTexCoord(key, stage.index) + ";");
  if (bumpBefore) fs.line("ff_coord" + index + ".xy += ff_bumpOffset" + std::to_string(bumpBefore->index) + ";");
  const char* swizzle = stage.textureType == FixedFunctionTextureType::Texture2D ? ".xy" : ".xyz";
  fs.line("vec4 " + stageTexture(stage.index) + " = texture(ff_Texture" + index + ", ff_coord" +
          index + swizzle + ");");
  if (bumpBefore && bumpBefore->bumpLuminance)
    fs.line(stageTexture(stage.index) + ".rgb *= ff_bumpLuminance" +
            std::to_string(bumpBefore->index) + ";");
}

// A bump stage turns its (du, dv, l) sample into the next stage's coordinate offset and scale.
void writeBumpStage(const ResolvedStage& stage, GlslSource& fs) {
  const std::string index = std::to_string(stage.index);
  const std::string texel = stageTexture(stage.index);
  fs.uniform("vec4", "ff_BumpEnvMatrix", FixedFunctionKey::kStageCount);
  fs.line("vec2 ff_bumpOffset" + index + " = vec2(dot(" + texel + ".rg, ff_BumpEnvMatrix[" +
          index + "].xz), dot(" + texel + ".rg, ff_BumpEnvMatrix[" + index + "].yw));");
  if (!stage.bumpLuminance) return;
  fs.uniform("vec2", "ff_BumpEnvLuminance", FixedFunctionKey::kStageCount);
  fs.line("float ff_bumpLuminance" + index + " = clamp(" + texel + ".b * ff_BumpEnvLuminance[" +
          index + "].x + ff_BumpEnvLuminance[" + index + "].y, 0.0, 1.0);");
}

void writeBlendingStage(const ResolvedStage& stage, const ResolvedStage* premodulateBefore,
                        GlslSource& fs) {
  const bool hasTexture = stage.textureType != FixedFunctionTextureType::None;
  fs.line("{");
  if (premodulateBefore && hasTexture) {
    // The previous stage asked for its result to be modulated by this stage's texture.
    if (premodulateBefore->color.op == D3DTOP_PREMODULATE)
      fs.line("  ff_current.rgb *= " + stageTexture(stage.index) + ".rgb;");
    if (premodulateBefore->alpha.op == D3DTOP_PREMODULATE)
      fs.line("  ff_current.a *= " + stageTexture(stage.index) + ".a;");
  }
  declareArguments(stage.color, "ff_c", stage.index, fs);
  const bool dot3 = stage.color.op == D3DTOP_DOTPRODUCT3;
  if (!dot3) declareArguments(stage.alpha, "ff_a", stage.index, fs);
  if (dot3) {
    fs.line("  vec4 ff_result = vec4(" +
            operation(stage.color.op, "ff_c0", "ff_c1", "ff_c2", "rgb", stage.index, fs) + ");");
  } else {
    fs.line("  vec4 ff_result;");
    fs.line("  ff_result.rgb = vec3(" +
            operation(stage.color.op, "ff_c0", "ff_c1", "ff_c2", "rgb", stage.index, fs) + ");");
    fs.line("  ff_result.a = " +
            (stage.alpha.op == D3DTOP_DISABLE
                 ? std::string("ff_current.a")
                 : operation(stage.alpha.op, "ff_a0", "ff_a1", "ff_a2", "a", stage.index, fs)) +
            ";");
  }
  fs.line(std::string("  ") + (stage.writesTemp ? "ff_temp" : "ff_current") +
          " = clamp(ff_result, 0.0, 1.0);");
  fs.line("}");
}

}  // namespace

void writeStageCascade(const FixedFunctionKey& key, const std::vector<ResolvedStage>& cascade,
                       GlslSource& fs) {
  fs.line("vec4 ff_diffuse = ff_vDiffuse;");
  fs.line("vec4 ff_specular = ff_vSpecular;");
  // At stage 0 CURRENT is the diffuse colour; TEMP starts every pixel at zero.
  fs.line("vec4 ff_current = ff_diffuse;");
  fs.line("vec4 ff_temp = vec4(0.0);");
  const ResolvedStage* previous = nullptr;
  for (const ResolvedStage& stage : cascade) {
    const bool hasTexture = stage.textureType != FixedFunctionTextureType::None;
    const ResolvedStage* bumpBefore =
        previous && previous->bump && previous->textureType != FixedFunctionTextureType::None
            ? previous
            : nullptr;
    if (hasTexture) writeTextureSample(key, stage, bumpBefore, fs);
    if (stage.bump) {
      if (hasTexture) writeBumpStage(stage, fs);
    } else {
      const bool premodulate = previous && (previous->color.op == D3DTOP_PREMODULATE ||
                                            previous->alpha.op == D3DTOP_PREMODULATE);
      writeBlendingStage(stage, premodulate ? previous : nullptr, fs);
    }
    previous = &stage;
  }
  if (key.specularEnable) fs.line("ff_current.rgb += ff_specular.rgb;");
}
