// Compiles one entry point of an effect's shader code (HLSL of the original platform's era)
// to GLSL 330 for the device's program hook: glslang's HLSL front end in DX9 mode produces
// SPIR-V, SPIRV-Cross turns that into GLSL.  Interface variables are renamed by semantic so
// that the two stages link by name (varyings "v_TEXCOORD0"), vertex inputs feed from the
// device's vertex layout by meaning, and a vertex output with the POSITION semantic becomes
// gl_Position.  Uniforms come out as one plain struct uniform named after `blockName`
// ("<blockName>.<global>"), samplers under their HLSL names.
//
// Use:
//   fx::CompiledStage vs;
//   if (!fx::compileStage(code, "VS", fx::ShaderStage::Vertex, "fx_vs", &vs, &errors)) ...
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/program_hook.h"

namespace fx {

// A pixel function behind the fixed-function vertex stage reads that stage's outputs
// (ff_vDiffuse, ff_vSpecular, ff_vTexCoord0..7) by semantic instead of a vertex function's;
// a vertex function in front of the fixed-function pixel stage writes its outputs by
// semantic into that stage's inputs (ff_oDiffuse, ff_oSpecular, ff_oTexCoord[8], ff_oFog).
enum class ShaderStage { Vertex, Pixel, PixelAfterFixedFunction, VertexBeforeFixedFunction };

struct CompiledStage {
  std::string glsl;
  std::vector<std::pair<std::string, gfx::Semantic>> attributes;  // vertex stage only
  std::string blockName;                  // empty when the stage reads no globals
  std::vector<std::string> blockMembers;  // globals, then the entry's uniform parameters
  std::vector<std::string> samplers;      // in the order the device samplers are given
};

// Compiled stages are kept for the process, keyed by code, entry and stage, so that a second
// effect from the same text does not run the compilers again.
bool compileStage(const std::string& code, const std::string& entry, ShaderStage stage,
                  const std::string& blockName, CompiledStage* out, std::string* errors);

}  // namespace fx
