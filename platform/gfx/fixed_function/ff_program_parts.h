// The pieces the program generator assembles, one file per pipeline feature; internal to
// platform/gfx/fixed_function. Each writer adds its declarations and its part of main() to a
// GlslSource, in the pipeline's order. They share these names:
//   vertex main():   ff_objectPosition, ff_worldPosition, ff_cameraPosition (vec4),
//                    ff_eyePosition, ff_eyeNormal (vec3, camera space; untransformed vertices),
//                    ff_vertexDiffuse, ff_vertexSpecular (vec4, defaults for missing colours),
//                    ff_clipPosition (vec4)
//   varyings:        ff_vDiffuse, ff_vSpecular, ff_vFog, ff_vTexCoord<stage>
//   fragment main(): ff_diffuse, ff_specular, ff_current, ff_temp, ff_texture<stage>
#pragma once

#include <vector>

#include "platform/gfx/fixed_function/ff_glsl_source.h"
#include "platform/gfx/fixed_function/ff_stage_cascade.h"
#include "platform/gfx/fixed_function/ff_state_key.h"

// Vertex texture coordinate sets the layout really has (the key may claim more than exist).
inline int texCoordSetsPresent(const FixedFunctionKey& key) {
  return key.texCoordSetCount < FixedFunctionKey::kTexCoordSetCount
             ? key.texCoordSetCount
             : FixedFunctionKey::kTexCoordSetCount;
}

// Interpolated values between the two shaders; `direction` is "out" or "in".
void declareFixedFunctionVaryings(const FixedFunctionKey& key,
                                  const std::vector<ResolvedStage>& cascade, GlslSource& source,
                                  const char* direction);

// Lighting: sets ff_vDiffuse and ff_vSpecular from the vertex colours, lights and material.
void writeVertexLighting(const FixedFunctionKey& key, GlslSource& vs);

// Texture coordinates: sets ff_vTexCoord<stage> for every cascade stage with a texture.
void writeTexCoordOutputs(const FixedFunctionKey& key, const std::vector<ResolvedStage>& cascade,
                          GlslSource& vs);
// The coordinates a stage samples with in the fragment shader (before any bump offset),
// as a vec4 expression with the projective divide already applied.
std::string fragmentTexCoord(const FixedFunctionKey& key, int stage);

// Fog: which factor applies, the per-vertex part and the blend in the fragment shader.
enum class FogSource { None, Table, Vertex, SpecularAlpha };
FogSource fogSourceFor(const FixedFunctionKey& key);
void writeVertexFog(const FixedFunctionKey& key, GlslSource& vs);
void writeFragmentFog(const FixedFunctionKey& key, GlslSource& fs);

// Texture stage cascade and specular add: leaves the stages' result in ff_current.
void writeStageCascade(const FixedFunctionKey& key, const std::vector<ResolvedStage>& cascade,
                       GlslSource& fs);

// Alpha test: discards the fragment when ff_current's alpha fails the comparison.
void writeAlphaTest(const FixedFunctionKey& key, GlslSource& fs);
