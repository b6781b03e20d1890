// Assembles the fixed-function program for a key: the vertex shader (inputs, transform and
// vertex blending or the pre-transformed position, lighting, texture coordinates, fog, point
// size, clip planes, the device's clip-space fix-up) and the fragment shader (texture stages,
// specular add, fog, alpha test). The features themselves are written by the ff_*_code.cpp
// files; this file orders them and declares what they share.
#include "platform/gfx/fixed_function/ff_program_generator.h"

#include <string>

#include "platform/gfx/fixed_function/ff_program_parts.h"

namespace {

// Each attribute gets an explicit location, and the name and location are recorded in
// program.attributes so vertex data can be bound to it.
void declareAttribute(FixedFunctionProgram& program, GlslSource& vs, const std::string& type,
                      const std::string& name, int location) {
  vs.declare("layout(location = " + std::to_string(location) + ") in " + type + " " + name + ";");
  program.attributes.push_back({name, location});
}

void declareAttributes(const FixedFunctionKey& key, FixedFunctionProgram& program,
                       GlslSource& vs) {
  declareAttribute(program, vs, "vec4", "ff_Position", kFfPositionLocation);
  // Blend weights and normals are declared only when they will be read, and only writeTransform
  // reads them, which pre-transformed vertices skip.
  if (key.blendWeightCount > 0 && !key.preTransformed)
    declareAttribute(program, vs, "vec4", "ff_BlendWeight", kFfBlendWeightLocation);
  if (key.hasNormal && !key.preTransformed)
    declareAttribute(program, vs, "vec3", "ff_Normal", kFfNormalLocation);
  if (key.hasPointSize) declareAttribute(program, vs, "float", "ff_PSize", kFfPointSizeLocation);
  if (key.hasDiffuse) declareAttribute(program, vs, "vec4", "ff_Diffuse", kFfDiffuseLocation);
  if (key.hasSpecular) declareAttribute(program, vs, "vec4", "ff_Specular", kFfSpecularLocation);
  // The table is indexed by component count. Entry 0 is never reached, because the size is clamped
  // below.
  static constexpr const char* kVectorType[] = {"float", "float", "vec2", "vec3", "vec4"};
  for (int set = 0; set < texCoordSetsPresent(key); ++set) {
    // Sizes outside 1..4 fall back to 2, so a size of 0 declares a vec2 and a size of 1 declares a
    // float. Set n binds at kFfTexCoord0Location + n.
    const int size = key.texCoordSize[set] >= 1 && key.texCoordSize[set] <= 4
                         ? key.texCoordSize[set]
                         : 2;
    declareAttribute(program, vs, kVectorType[size], "ff_TexCoord" + std::to_string(set),
                     kFfTexCoord0Location + set);
  }
}

// Object position to world and camera space, blending 1..3 weights (the last one implicit)
// over WORLDMATRIX(0..n); the normal goes through each matrix's inverse transpose.
void writeTransform(const FixedFunctionKey& key, GlslSource& vs) {
  // There are four world matrices: up to three blend weights plus the implicit last one.
  vs.uniform("mat4", "ff_World", 4);
  vs.uniform("mat4", "ff_View");
  vs.uniform("mat4", "ff_Projection");
  if (key.hasNormal) {
    // A singular world-view matrix transforms normals with the matrix itself.
    vs.declare(
        "mat3 ff_normalMatrix(mat4 worldView) {\n"
        "  mat3 m = mat3(worldView);\n"
        "  return determinant(m) != 0.0 ? transpose(inverse(m)) : m;\n"
        "}");
  }
  vs.line("vec4 ff_objectPosition = vec4(ff_Position.xyz, 1.0);");
  // With vertexBlendWeights 2 and one weight in the vertex, this writes weight[0] =
  // ff_BlendWeight[0], weight[1] = 0.0 and weight[2] = 1.0 - weight[0] - weight[1], then sums
  // three matrices.
  const int weights = key.vertexBlendWeights <= 3 ? key.vertexBlendWeights : 3;
  vs.line("float ff_weight[4];");
  // With no blending (weights = 0), only World[0] applies, at full weight.
  vs.line("ff_weight[0] = 1.0;");
  for (int i = 0; i < weights; ++i) {
    const std::string weight =
        i < key.blendWeightCount ? "ff_BlendWeight[" + std::to_string(i) + "]" : "0.0";
    vs.line("ff_weight[" + std::to_string(i) + "] = " + weight + ";");
  }
  if (weights > 0) {
    std::string implicit = "1.0";
    for (int i = 0; i < weights; ++i) implicit += " - ff_weight[" + std::to_string(i) + "]";
    vs.line("ff_weight[" + std::to_string(weights) + "] = " + implicit + ";");
  }
  vs.line("vec4 ff_worldPosition = vec4(0.0);");
  vs.line("vec3 ff_eyeNormal = vec3(0.0);");
  for (int i = 0; i <= weights; ++i) {
    const std::string index = std::to_string(i);
    vs.line("ff_worldPosition += ff_weight[" + index + "] * (ff_World[" + index +
            "] * ff_objectPosition);");
    if (key.hasNormal)
      vs.line("ff_eyeNormal += ff_weight[" + index + "] * (ff_normalMatrix(ff_View * ff_World[" +
              index + "]) * ff_Normal);");
  }
  if (key.normalizeNormals) vs.line("ff_eyeNormal = ff_normalize(ff_eyeNormal);");
  vs.line("vec4 ff_cameraPosition = ff_View * ff_worldPosition;");
  // Dividing by w keeps a projective world or view matrix giving a 3D point. A w of 0 keeps xyz
  // rather than dividing by zero.
  vs.line("vec3 ff_eyePosition = ff_cameraPosition.w != 0.0 ?"
          " ff_cameraPosition.xyz / ff_cameraPosition.w : ff_cameraPosition.xyz;");
  vs.line("vec4 ff_clipPosition = ff_Projection * ff_cameraPosition;");
}

// Screen pixels relative to the viewport to clip space, then w = 1/rhw for perspective-correct
// interpolation (an rhw of 0 leaves w at 1).
void writePreTransformedPosition(GlslSource& vs) {
  vs.uniform("vec4", "ff_ViewportRect");
  // ff_ViewportRect holds (x, y, width, height). Y is flipped because screen y grows downward:
  // with a 640x480 viewport at the origin, pixel (320, 0) maps to (0, 1).
  vs.line("vec4 ff_clipPosition = vec4("
          "(ff_Position.x - ff_ViewportRect.x) / ff_ViewportRect.z * 2.0 - 1.0, "
          "1.0 - (ff_Position.y - ff_ViewportRect.y) / ff_ViewportRect.w * 2.0, "
          "ff_Position.z, 1.0);");
  // Dividing the whole vector by rhw sets w = 1/rhw and leaves x, y and z unchanged after the
  // perspective divide. For example, an rhw of 0.5 gives w = 2.
  vs.line("if (ff_Position.w != 0.0) ff_clipPosition /= ff_Position.w;");
}

void writePointSize(const FixedFunctionKey& key, GlslSource& vs) {
  // As read here, ff_PointSize holds (default size, minimum, maximum, scale factor).
  vs.uniform("vec4", "ff_PointSize");
  vs.line(key.hasPointSize ? "float ff_spriteSize = ff_PSize;"
                           : "float ff_spriteSize = ff_PointSize.x;");
  if (key.pointScaleEnable && !key.preTransformed) {
    vs.uniform("vec3", "ff_PointScale");
    vs.line("float ff_eyeDistance = length(ff_eyePosition);");
    // The scaled size is scale * size / sqrt(A + B*d + C*d*d). The 1e-20 floor stops all-zero
    // coefficients from dividing by zero.
    vs.line("ff_spriteSize = ff_PointSize.w * ff_spriteSize * sqrt(1.0 / max(ff_PointScale.x + "
            "ff_PointScale.y * ff_eyeDistance + ff_PointScale.z * ff_eyeDistance * "
            "ff_eyeDistance, 1.0e-20));");
  }
  // A minimum above the maximum is clamped to the maximum.
  vs.line("gl_PointSize = clamp(ff_spriteSize, min(ff_PointSize.y, ff_PointSize.z), "
          "ff_PointSize.z);");
}

// User clip planes are given in world space. Pre-transformed vertices have no world position
// and are never clipped by them.
void writeClipPlanes(const FixedFunctionKey& key, GlslSource& vs) {
  // With an empty mask, no gl_ClipDistance is written.
  if (!key.clipPlaneMask) return;
  if (!key.preTransformed) vs.uniform("vec4", "ff_ClipPlane", 6);
  for (int plane = 0; plane < 6; ++plane) {
    // Mask bits 0..5 select planes, so mask 0b101 writes distances for planes 0 and 2 only.
    if (!(key.clipPlaneMask & (1u << plane))) continue;
    const std::string index = std::to_string(plane);
    // A distance of 1.0 lies on the kept side, so pre-transformed vertices always pass.
    vs.line("gl_ClipDistance[" + index + "] = " +
            (key.preTransformed ? std::string("1.0")
                                : "dot(ff_ClipPlane[" + index + "], ff_worldPosition)") +
            ";");
  }
}

std::string vertexSource(const FixedFunctionKey& key, const std::vector<ResolvedStage>& cascade,
                         FixedFunctionProgram& program) {
  // This shader and the fragment shader append to the same program.uniforms list.
  GlslSource vs(program.uniforms);
  declareAttributes(key, program, vs);
  declareFixedFunctionVaryings(key, cascade, vs, "out");
  // A zero vector stays zero instead of turning into NaN.
  vs.declare("vec3 ff_normalize(vec3 v) { float l = length(v); return l > 0.0 ? v / l : v; }");
  vs.uniform("vec4", "ff_ClipFixupScale");
  vs.uniform("vec4", "ff_ClipFixupOffset");

  // A missing vertex colour reads as white diffuse and black specular.
  vs.line(key.hasDiffuse ? "vec4 ff_vertexDiffuse = ff_Diffuse;"
                         : "vec4 ff_vertexDiffuse = vec4(1.0);");
  vs.line(key.hasSpecular ? "vec4 ff_vertexSpecular = ff_Specular;"
                          : "vec4 ff_vertexSpecular = vec4(0.0);");
  // The position is written before any other feature, because lighting, fog and point size read
  // ff_eyePosition and clip planes read ff_worldPosition.
  if (key.preTransformed)
    writePreTransformedPosition(vs);
  else
    writeTransform(key, vs);
  writeVertexLighting(key, vs);
  writeTexCoordOutputs(key, cascade, vs);
  writeVertexFog(key, vs);
  writePointSize(key, vs);
  writeClipPlanes(key, vs);
  // Scaling the offset by w means that, after the divide, exactly the offset is added. A z scale
  // of 2 with a z offset of -1 turns z = 0.25, w = 1 into -0.5.
  vs.line("gl_Position = ff_clipPosition * ff_ClipFixupScale + "
          "ff_clipPosition.w * ff_ClipFixupOffset;");
  return vs.text();
}

std::string fragmentSource(const FixedFunctionKey& key, const std::vector<ResolvedStage>& cascade,
                           FixedFunctionProgram& program) {
  GlslSource fs(program.uniforms);
  declareFixedFunctionVaryings(key, cascade, fs, "in");
  fs.declare("layout(location = 0) out vec4 ff_FragColor;");
  // The stage cascade produces ff_current. Fog then changes only its rgb, so the alpha test after
  // it sees the stages' alpha.
  writeStageCascade(key, cascade, fs);
  writeFragmentFog(key, fs);
  writeAlphaTest(key, fs);
  fs.line("ff_FragColor = ff_current;");
  return fs.text();
}

}  // namespace

// The generator's vertex and fragment shaders and the hand-over all declare their varyings here,
// so names and qualifiers match. Texture coordinates are declared only for stages that have a
// texture, and they are named by stage index.
void declareFixedFunctionVaryings(const FixedFunctionKey& key,
                                  const std::vector<ResolvedStage>& cascade, GlslSource& source,
                                  const char* direction) {
  const std::string inOut = direction;
  // Flat shading takes both colours from the first vertex; fog stays interpolated.
  const std::string colorQualifier = key.flatShading ? "flat " : "";
  source.declare(colorQualifier + inOut + " vec4 ff_vDiffuse;");
  source.declare(colorQualifier + inOut + " vec4 ff_vSpecular;");
  const FogSource fog = fogSourceFor(key);
  if (fog != FogSource::None) {
    // Pre-transformed z is a screen-space depth: it interpolates linearly on screen.
    const bool screenLinear = fog == FogSource::Table && key.preTransformed;
    source.declare((screenLinear ? "noperspective " : "") + inOut + " float ff_vFog;");
  }
  for (const ResolvedStage& stage : cascade)
    if (stage.textureType != FixedFunctionTextureType::None)
      source.declare(inOut + " vec4 ff_vTexCoord" + std::to_string(stage.index) + ";");
}

// Both shaders fill program.uniforms, so it ends up listing the uniforms of either shader once
// each.
FixedFunctionProgram generateFixedFunctionProgram(const FixedFunctionKey& key) {
  FixedFunctionProgram program;
  const std::vector<ResolvedStage> cascade = resolveStageCascade(key);
  program.vertexSource = vertexSource(key, cascade, program);
  program.fragmentSource = fragmentSource(key, cascade, program);
  return program;
}

// Builds declarations only, with no version line and no main(): the fixed-function varyings and an
// ff_handOver(clip) that fills them from ff_o* values. The uniform list is local to this function
// and is dropped when it returns.
std::string fixedFunctionHandOver(const FixedFunctionKey& key) {
  std::vector<std::string> uniforms;
  GlslSource source(uniforms);
  const std::vector<ResolvedStage> cascade = resolveStageCascade(key);
  declareFixedFunctionVaryings(key, cascade, source, "out");
  std::string body = "void ff_handOver(vec4 clip) {\n"
                     "  ff_vDiffuse = ff_oDiffuse;\n"
                     "  ff_vSpecular = ff_oSpecular;\n";
  for (const ResolvedStage& stage : cascade)
    if (stage.textureType != FixedFunctionTextureType::None)
      body += "  ff_vTexCoord" + std::to_string(stage.index) + " = ff_oTexCoord[" +
              std::to_string(key.stages[stage.index].texCoordIndex & 7) + "];\n";
  switch (fogSourceFor(key)) {
    case FogSource::None:
      break;
    case FogSource::Table:
      source.uniform("vec4", "ff_FogParams");
      // Makes the same choice as writeVertexFog between device depth and eye depth, but takes both
      // from the clip position it is given.
      body += "  ff_vFog = ff_FogParams.w != 0.0 ? clip.z : abs(clip.w);\n";
      break;
    default:
      // Vertex fog and specular-alpha fog both take the supplied ff_oFog as the factor.
      body += "  ff_vFog = ff_oFog;\n";
      break;
  }
  source.declare(body + "}");
  return source.declarationsText();
}
