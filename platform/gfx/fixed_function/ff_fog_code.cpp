// Fog of the generated programs: which factor applies (table fog, vertex fog or the specular
// alpha), the distance it is computed from, the linear / exp / exp2 formulas with their
// start == end rules, and the blend towards the fog colour after the texture stages.
// Vertex fog is evaluated per vertex and its factor interpolated; table fog interpolates the
// distance and evaluates the formula per pixel. The factor has its own varying, never `flat`.
#include <string>

#include "platform/gfx/d3d9_constants.h"
#include "platform/gfx/fixed_function/ff_program_parts.h"

namespace {

bool isFogMode(uint8_t mode) {
  return mode == D3DFOG_EXP || mode == D3DFOG_EXP2 || mode == D3DFOG_LINEAR;
}

// Fog factor f (1 = no fog) at distance `d`; ff_FogParams = (start, end, density, -).
std::string fogFormula(uint8_t mode, const std::string& d, bool table) {
  if (mode == D3DFOG_EXP) return "exp(-ff_FogParams.z * " + d + ")";
  if (mode == D3DFOG_EXP2)
    return "exp(-(ff_FogParams.z * " + d + ") * (ff_FogParams.z * " + d + "))";
  // Start == end: vertex fog fogs everything; table fog steps from clear to fogged at start.
  const std::string equalStartEnd = table ? "(" + d + " < ff_FogParams.x ? 1.0 : 0.0)" : "0.0";
  return "(ff_FogParams.x == ff_FogParams.y ? " + equalStartEnd + " : (ff_FogParams.y - " + d +
         ") / (ff_FogParams.y - ff_FogParams.x))";
}

}  // namespace

FogSource fogSourceFor(const FixedFunctionKey& key) {
  if (!key.fogEnable) return FogSource::None;
  if (isFogMode(key.fogTableMode)) return FogSource::Table;
  if (isFogMode(key.fogVertexMode) && !key.preTransformed) return FogSource::Vertex;
  return FogSource::SpecularAlpha;
}

void writeVertexFog(const FixedFunctionKey& key, GlslSource& vs) {
  switch (fogSourceFor(key)) {
    case FogSource::None:
      return;
    case FogSource::Table:
      if (key.preTransformed) {
        vs.line("ff_vFog = ff_Position.z;");
      } else {
        // An affine projection (4th column 0,0,0,1) fogs on device depth, any other on eye depth.
        vs.uniform("vec4", "ff_FogParams");
        vs.line("ff_vFog = ff_FogParams.w != 0.0 ? ff_clipPosition.z : abs(ff_eyePosition.z);");
      }
      return;
    case FogSource::Vertex: {
      vs.uniform("vec4", "ff_FogParams");
      vs.line(key.rangeFogEnable ? "float ff_fogDistance = length(ff_eyePosition);"
                                 : "float ff_fogDistance = abs(ff_eyePosition.z);");
      vs.line("ff_vFog = clamp(" + fogFormula(key.fogVertexMode, "ff_fogDistance", false) +
              ", 0.0, 1.0);");
      return;
    }
    case FogSource::SpecularAlpha:
      vs.line("ff_vFog = ff_vSpecular.a;");
      return;
  }
}

void writeFragmentFog(const FixedFunctionKey& key, GlslSource& fs) {
  const FogSource source = fogSourceFor(key);
  if (source == FogSource::None) return;
  fs.uniform("vec4", "ff_FogColor");
  if (source == FogSource::Table) {
    fs.uniform("vec4", "ff_FogParams");
    fs.line("float ff_fog = clamp(" + fogFormula(key.fogTableMode, "ff_vFog", true) +
            ", 0.0, 1.0);");
  } else {
    fs.line("float ff_fog = clamp(ff_vFog, 0.0, 1.0);");
  }
  fs.line("ff_current.rgb = mix(ff_FogColor.rgb, ff_current.rgb, ff_fog);");
}
