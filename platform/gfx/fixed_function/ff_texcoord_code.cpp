// Texture coordinates of the generated programs: per stage, the vertex set it indexes or the
// generated camera-space normal / position / reflection vector / sphere map, expanded to four
// components the way the pipeline does it (the 1 right after the last supplied component),
// transformed by the stage's texture matrix with COUNT2..4, and divided by the last used
// component with PROJECTED (in the fragment shader, so the divide is per pixel).
// Pre-transformed vertices get neither the matrix nor generation: their sets pass through.
#include <string>

#include "platform/gfx/d3d9_constants.h"
#include "platform/gfx/fixed_function/ff_program_parts.h"

namespace {

constexpr uint8_t kGenerateNormal = D3DTSS_TCI_CAMERASPACENORMAL >> 16;
constexpr uint8_t kGeneratePosition = D3DTSS_TCI_CAMERASPACEPOSITION >> 16;
constexpr uint8_t kGenerateReflection = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR >> 16;
constexpr uint8_t kGenerateSphereMap = D3DTSS_TCI_SPHEREMAP >> 16;

bool generates(const FixedFunctionKey& key, const FixedFunctionStageKey& stage) {
  return !key.preTransformed && stage.texCoordGeneration >= kGenerateNormal &&
         stage.texCoordGeneration <= kGenerateSphereMap;
}

// COUNT1 is treated like DISABLE, as drivers disagree on it.
bool transforms(const FixedFunctionKey& key, const FixedFunctionStageKey& stage) {
  return !key.preTransformed && stage.transformCount >= D3DTTFF_COUNT2 &&
         stage.transformCount <= D3DTTFF_COUNT4;
}

// Floats the stage's input supplies: the vertex set's size, 2 for a missing set (read as
// (0,0)), 4 for generated coordinates.
int inputSize(const FixedFunctionKey& key, const FixedFunctionStageKey& stage) {
  if (generates(key, stage)) return 4;
  if (stage.texCoordIndex >= texCoordSetsPresent(key)) return 2;
  return key.texCoordSize[stage.texCoordIndex];
}

std::string vertexSetInput(const FixedFunctionKey& key, int set) {
  if (set >= texCoordSetsPresent(key)) return "vec4(0.0, 0.0, 1.0, 0.0)";
  const std::string name = "ff_TexCoord" + std::to_string(set);
  switch (key.texCoordSize[set]) {
    case 1: return "vec4(" + name + ", 1.0, 0.0, 0.0)";
    case 3: return "vec4(" + name + ", 1.0)";
    case 4: return name;
    default: return "vec4(" + name + ", 1.0, 0.0)";
  }
}

std::string generatedInput(const FixedFunctionKey& key, uint8_t generation) {
  // Reflection of the view direction about the normal; an infinitely distant viewer looks
  // along +z.
  const std::string reflection = key.localViewer
                                     ? "reflect(ff_normalize(ff_eyePosition), ff_eyeNormal)"
                                     : "reflect(vec3(0.0, 0.0, 1.0), ff_eyeNormal)";
  switch (generation) {
    case kGenerateNormal: return "vec4(ff_eyeNormal, 1.0)";
    case kGeneratePosition: return "vec4(ff_eyePosition, 1.0)";
    case kGenerateReflection: return "vec4(" + reflection + ", 1.0)";
    default:
      // Sphere map in the left-handed camera space: a surface facing the viewer reflects
      // towards -z and lands on the map's centre; up in the camera is up (v = 0) in the map.
      return "ff_sphereMap(" + reflection + ")";
  }
}

}  // namespace

void writeTexCoordOutputs(const FixedFunctionKey& key, const std::vector<ResolvedStage>& cascade,
                          GlslSource& vs) {
  bool sphereMapDeclared = false;
  for (const ResolvedStage& resolved : cascade) {
    if (resolved.textureType == FixedFunctionTextureType::None) continue;
    const FixedFunctionStageKey& stage = key.stages[resolved.index];
    const std::string index = std::to_string(resolved.index);
    const std::string output = "ff_vTexCoord" + index;
    if (generates(key, stage)) {
      if (stage.texCoordGeneration == kGenerateSphereMap && !sphereMapDeclared) {
        sphereMapDeclared = true;
        vs.declare(
            "vec4 ff_sphereMap(vec3 r) {\n"
            "  float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z - 1.0) * (r.z - 1.0));\n"
            "  return m > 0.0 ? vec4(r.x / m + 0.5, -r.y / m + 0.5, 0.0, 1.0)"
            " : vec4(0.5, 0.5, 0.0, 1.0);\n"
            "}");
      }
      vs.line(output + " = " + generatedInput(key, stage.texCoordGeneration) + ";");
    } else {
      vs.line(output + " = " + vertexSetInput(key, stage.texCoordIndex) + ";");
    }
    if (!transforms(key, stage)) continue;
    vs.uniform("mat4", "ff_TextureMatrix", FixedFunctionKey::kStageCount);
    vs.line(output + " = ff_TextureMatrix[" + index + "] * " + output + ";");
    // Only the first COUNT components leave the transform.
    if (stage.transformCount == D3DTTFF_COUNT2) vs.line(output + ".zw = vec2(0.0);");
    if (stage.transformCount == D3DTTFF_COUNT3) vs.line(output + ".w = 0.0;");
  }
}

std::string fragmentTexCoord(const FixedFunctionKey& key, int stageIndex) {
  const FixedFunctionStageKey& stage = key.stages[stageIndex];
  const std::string coordinates =
      key.pointSpriteEnable ? "vec4(gl_PointCoord, 0.0, 1.0)"
                            : "ff_vTexCoord" + std::to_string(stageIndex);
  if (!stage.transformProjected || key.pointSpriteEnable) return coordinates;
  // The divisor is the last component used: the transform's count, or without a transform
  // the input's last supplied component (two-component input has none and is not divided).
  const int used = transforms(key, stage) ? stage.transformCount : inputSize(key, stage);
  if (used < 2) return coordinates;
  if (!transforms(key, stage) && used < 3) return coordinates;
  static constexpr const char* kComponent[] = {"x", "y", "z", "w"};
  return "(" + coordinates + " / " + coordinates + "." + kComponent[used - 1] + ")";
}
