// Vertex lighting of the generated vertex shader: material colour sources, the per-light
// ambient, diffuse and specular terms with range, attenuation and spot cone, global ambient,
// and the clamped diffuse and specular outputs. Pre-transformed vertices and lighting off pass
// the vertex colours through (white diffuse and black specular when the vertex has none).
#include <string>

#include "platform/gfx/d3d9_constants.h"
#include "platform/gfx/fixed_function/ff_program_parts.h"

namespace {

// The colour a material source selects: a vertex colour only when the vertex has it.
std::string materialColor(const FixedFunctionKey& key, uint8_t source, const char* material) {
  if (!key.colorVertex) return material;
  if (source == D3DMCS_COLOR1 && key.hasDiffuse) return "ff_Diffuse";
  if (source == D3DMCS_COLOR2 && key.hasSpecular) return "ff_Specular";
  return material;
}

void declareLightingUniforms(const FixedFunctionKey& key, GlslSource& vs) {
  vs.uniform("vec4", "ff_MaterialDiffuse");
  vs.uniform("vec4", "ff_MaterialAmbient");
  vs.uniform("vec4", "ff_MaterialSpecular");
  vs.uniform("vec4", "ff_MaterialEmissive");
  vs.uniform("float", "ff_MaterialPower");
  vs.uniform("vec4", "ff_GlobalAmbient");
  if (key.enabledLightCount == 0) return;
  vs.declare(
      "struct FfLight { vec4 diffuse; vec4 specular; vec4 ambient; vec3 position;"
      " vec3 direction; float range; float falloff; vec3 attenuation; float theta;"
      " float phi; };");
  vs.uniform("FfLight", "ff_Light", FixedFunctionKey::kLightCount);
}

// One light's contribution to the sums; `L` is the unit vector from the vertex to the light.
void writeLight(const FixedFunctionKey& key, int index, GlslSource& vs) {
  const std::string light = "ff_Light[" + std::to_string(index) + "]";
  const uint8_t type = key.lightType[index];
  vs.line("{");
  vs.line("  vec3 L;");
  vs.line("  float atten = 1.0;");
  if (type == D3DLIGHT_POINT || type == D3DLIGHT_SPOT) {
    vs.line("  vec3 toLight = (ff_View * vec4(" + light + ".position, 1.0)).xyz - ff_eyePosition;");
    vs.line("  float d = length(toLight);");
    vs.line("  L = ff_normalize(toLight);");
    vs.line("  vec3 att = " + light + ".attenuation;");
    // All-zero attenuation would divide by zero; the smallest positive divisor keeps the light
    // at its (clamped) full strength instead of producing infinities and NaNs.
    vs.line("  atten = d <= " + light +
            ".range ? 1.0 / max(att.x + att.y * d + att.z * d * d, 1.0e-20) : 0.0;");
    if (type == D3DLIGHT_SPOT) {
      vs.line("  float rho = dot(-L, ff_normalize(mat3(ff_View) * " + light + ".direction));");
      vs.line("  float cosHalfTheta = cos(" + light + ".theta * 0.5);");
      vs.line("  float cosHalfPhi = cos(" + light + ".phi * 0.5);");
      vs.line("  atten *= rho > cosHalfTheta ? 1.0 : (rho <= cosHalfPhi ? 0.0 :"
              " pow((rho - cosHalfPhi) / (cosHalfTheta - cosHalfPhi), " + light + ".falloff));");
    }
  } else {
    // Directional (also what an unknown type falls back to).
    vs.line("  L = -ff_normalize(mat3(ff_View) * " + light + ".direction);");
  }
  vs.line("  ff_ambientSum += atten * " + light + ".ambient.rgb;");
  if (key.hasNormal) {
    vs.line("  float NdotL = dot(ff_eyeNormal, L);");
    vs.line("  ff_diffuseSum += " + light + ".diffuse.rgb * clamp(NdotL, 0.0, 1.0) * atten;");
    if (key.specularEnable) {
      vs.line(key.localViewer ? "  vec3 H = ff_normalize(L + ff_normalize(-ff_eyePosition));"
                              : "  vec3 H = ff_normalize(L + vec3(0.0, 0.0, -1.0));");
      vs.line("  float NdotH = dot(ff_eyeNormal, H);");
      vs.line("  if (NdotL > 0.0 && NdotH > 0.0)");
      vs.line("    ff_specularSum += " + light +
              ".specular * pow(NdotH, ff_MaterialPower) * atten;");
    }
  }
  vs.line("}");
}

}  // namespace

void writeVertexLighting(const FixedFunctionKey& key, GlslSource& vs) {
  if (!key.lighting || key.preTransformed) {
    vs.line("ff_vDiffuse = ff_vertexDiffuse;");
    vs.line("ff_vSpecular = ff_vertexSpecular;");
    return;
  }
  declareLightingUniforms(key, vs);
  vs.line("vec3 ff_ambientSum = ff_GlobalAmbient.rgb;");
  vs.line("vec3 ff_diffuseSum = vec3(0.0);");
  vs.line("vec4 ff_specularSum = vec4(0.0);");
  const int lights = key.enabledLightCount < FixedFunctionKey::kLightCount
                         ? key.enabledLightCount
                         : FixedFunctionKey::kLightCount;
  for (int index = 0; index < lights; ++index) writeLight(key, index, vs);

  const std::string cd = materialColor(key, key.diffuseMaterialSource, "ff_MaterialDiffuse");
  const std::string ca = materialColor(key, key.ambientMaterialSource, "ff_MaterialAmbient");
  const std::string ce = materialColor(key, key.emissiveMaterialSource, "ff_MaterialEmissive");
  const std::string cs = materialColor(key, key.specularMaterialSource, "ff_MaterialSpecular");
  vs.line("ff_vDiffuse = clamp(vec4(" + ca + ".rgb * ff_ambientSum + " + cd +
          ".rgb * ff_diffuseSum + " + ce + ".rgb, " + cd + ".a), 0.0, 1.0);");
  vs.line(key.specularEnable ? "ff_vSpecular = clamp(" + cs + " * ff_specularSum, 0.0, 1.0);"
                             : std::string("ff_vSpecular = ff_vertexSpecular;"));
}
