// The hook through which the effect framework draws with its own GLSL programs instead of
// the fixed-function programs the device generates.  All of the device's other states stay
// in force (blending, depth, stencil, culling, samplers and textures, viewport, scissor,
// clip planes); the device still applies its conventions (depth 0..1, top-left origin,
// integer pixel centres) to the program's gl_Position, so the vertex program writes clip
// coordinates exactly as the original's vertex shaders did.
//
// Use:
//   gfx::ProgramSource src{vertexGlsl, fragmentGlsl, {{"a_pos", gfx::Semantic::Position},
//                                                     {"a_uv", gfx::Semantic::TexCoord0}}};
//   gfx::HookedProgram* p = gfx::createProgram(device, src, &errors);
//   gfx::useProgram(device, p);                    // draws from now on use it
//   gfx::setUniform(p, gfx::uniformLocation(p, "worldViewProj"), matrixFloats, 16);
//   device->DrawPrimitiveUP(...);
//   gfx::useProgram(device, nullptr);              // back to the fixed-function programs
//   gfx::releaseProgram(p);
// Sampler uniforms take the number of the device sampler they read (SetTexture stage and
// SetSamplerState sampler).  GLSL version 330 core; no main() wrapper is needed.
//
// A source with an empty `vertex` puts the fixed-function vertex pipeline of each draw's
// states (transforms or pre-transformed positions, lighting, fog, texture coordinate
// generation and transforms) in front of the fragment program, which then reads
//   vec4 ff_vDiffuse, ff_vSpecular      the lit (or vertex) colours
//   vec4 ff_vTexCoord0..7               stage n's coordinates, whatever texture is bound
// as `in` variables; `attributes` is not used.  A source with an empty `fragment` puts the
// fixed-function pixel stage (texture stages, specular add, fog, alpha test) behind the vertex
// program, which declares and writes the globals
//   vec4 ff_oDiffuse, ff_oSpecular, ff_oTexCoord[8]; float ff_oFog;
// stage n samples with ff_oTexCoord[its TEXCOORDINDEX].
#pragma once

#include <string>
#include <utility>
#include <vector>

struct IDirect3DDevice9;

namespace gfx {

// Vertex inputs by meaning; the device feeds each from the matching element of the
// current vertex declaration or FVF (absent ones read as (0,0,0,1), colours as white).
enum class Semantic {
  Position, Normal, Color0, Color1,
  TexCoord0, TexCoord1, TexCoord2, TexCoord3, TexCoord4, TexCoord5, TexCoord6, TexCoord7,
  Tangent, Binormal, BlendWeight, BlendIndices, PointSize,
  // Further blend weights feed shaders only (PRT meshes carry their PCA weights there).
  BlendWeight1, BlendWeight2, BlendWeight3, BlendWeight4, BlendWeight5, BlendWeight6,
};

struct ProgramSource {
  std::string vertex;
  std::string fragment;
  std::vector<std::pair<std::string, Semantic>> attributes;  // GLSL input name -> meaning
};

struct HookedProgram;

// Compiles and links; null with the compiler's messages in `errors` on failure.
HookedProgram* createProgram(IDirect3DDevice9* device, const ProgramSource& source,
                             std::string* errors);
// Null returns the device to its generated fixed-function programs.
void useProgram(IDirect3DDevice9* device, HookedProgram* program);
// Releasing the program a device draws with returns that device to the generated programs.
void releaseProgram(HookedProgram* program);

// -1 when the program has no active uniform of that name.
int uniformLocation(HookedProgram* program, const char* name);
// Floats for float/vec/mat uniforms and arrays of them (matrices as 16 floats each, handed
// to GL without transposition); integers for int and sampler uniforms.  Count is the number
// of scalars given; extra scalars beyond the uniform's size are ignored.
void setUniform(HookedProgram* program, int location, const float* values, int count);
void setUniform(HookedProgram* program, int location, const int* values, int count);

}  // namespace gfx
