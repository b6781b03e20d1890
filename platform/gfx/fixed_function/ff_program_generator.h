// Generates the GLSL 3.30 core program that performs the graphics API's fixed-function
// pipeline for one FixedFunctionKey: transforms and vertex blending, eight lights with
// material colour sources, fog, texture coordinate generation and transforms, the texture
// stage cascade with every op and argument, the specular add, alpha test, user clip planes,
// flat shading and point size. It does not compile anything, touch GL, or cache: the device
// builds the key, calls generateFixedFunctionProgram once per new key, compiles and links the
// two sources, feeds the attribute locations below and uploads the uniforms listed in
// `uniforms` every draw (or when they change).
//
// [SECTION] Attributes — fixed locations, one per vertex semantic:
//   0 ff_Position      vec4  xyz (w = 1 implied) or x, y, z, rhw for pre-transformed vertices
//   1 ff_BlendWeight   vec4  up to 3 weights (the last one is implicit)
//   3 ff_Normal        vec3
//   4 ff_PSize         float
//   5 ff_Diffuse       vec4  packed ARGB colours arrive as normalised BGRA bytes
//   6 ff_Specular      vec4  (glVertexAttribPointer size GL_BGRA), so .rgba is r, g, b, a
//   7..14 ff_TexCoord0..7 vecN, N = the set's float count
// Only the attributes the key's vertex layout has are declared.
//
// [SECTION] Uniforms — matrices are the API's row-major D3DMATRIX floats uploaded unchanged
// with transpose GL_FALSE, so `M * v` in GLSL is the API's `v · M`:
//   mat4  ff_World[4]            WORLDMATRIX(0..3); only [0] without vertex blending
//   mat4  ff_View, ff_Projection
//   mat4  ff_TextureMatrix[8]    D3DTS_TEXTURE0..7, per stage
//   ff_Light[8] (struct, one per used light in the key's order; e.g. "ff_Light[2].diffuse"):
//     vec4 diffuse, specular, ambient; vec3 position, direction (world space, as in D3DLIGHT9);
//     float range, falloff; vec3 attenuation (att0, att1, att2); float theta, phi (radians)
//   vec4  ff_MaterialDiffuse, ff_MaterialAmbient, ff_MaterialSpecular, ff_MaterialEmissive
//   float ff_MaterialPower
//   vec4  ff_GlobalAmbient       D3DRS_AMBIENT as r, g, b, a in 0..1
//   vec4  ff_TextureFactor       D3DRS_TEXTUREFACTOR as r, g, b, a in 0..1
//   vec4  ff_StageConstant[8]    D3DTSS_CONSTANT per stage
//   vec4  ff_BumpEnvMatrix[8]    (BUMPENVMAT00, 01, 10, 11) per stage
//   vec2  ff_BumpEnvLuminance[8] (BUMPENVLSCALE, BUMPENVLOFFSET) per stage
//   vec4  ff_FogColor            D3DRS_FOGCOLOR (alpha ignored)
//   vec4  ff_FogParams           (FOGSTART, FOGEND, FOGDENSITY, depthFog) where depthFog is 1.0
//                                when the projection's 4th column is (0,0,0,1) (table fog then
//                                uses device depth), else 0.0 (table fog uses eye depth)
//   float ff_AlphaRef            D3DRS_ALPHAREF & 0xFF, as a number 0..255
//   vec4  ff_ClipPlane[6]        SetClipPlane(i) coefficients (world space)
//   vec4  ff_PointSize           (POINTSIZE, POINTSIZE_MIN, POINTSIZE_MAX, viewport height)
//   vec3  ff_PointScale          (POINTSCALE_A, POINTSCALE_B, POINTSCALE_C)
//   vec4  ff_ViewportRect        (X, Y, Width, Height) of the current viewport, in pixels
//   vec4  ff_ClipFixupScale, ff_ClipFixupOffset
//        applied last: gl_Position = clip * ff_ClipFixupScale + clip.w * ff_ClipFixupOffset.
//        This is where the device puts its GL conventions, e.g. for a y-flipped render target
//        of W x H without clip control: scale (1, -1, 2, 1), offset (1/W, 1/H, -1, 0) — half a
//        pixel right and down, y flipped, depth 0..1 remapped to GL's -w..w. With
//        glClipControl(…, GL_ZERO_TO_ONE) use z scale 1 and z offset 0.
//   samplers ff_Texture0..7      sampler2D / samplerCube / sampler3D per the stage's texture
//                                type; set each to texture unit = stage index
//
// The fragment output is `ff_FragColor` at location 0.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/fixed_function/ff_state_key.h"

enum FixedFunctionAttributeLocation : int {
  kFfPositionLocation = 0,
  kFfBlendWeightLocation = 1,
  kFfNormalLocation = 3,
  kFfPointSizeLocation = 4,
  kFfDiffuseLocation = 5,
  kFfSpecularLocation = 6,
  kFfTexCoord0Location = 7,  // set i at 7 + i
};

struct FixedFunctionAttribute {
  std::string name;
  int location;
};

struct FixedFunctionProgram {
  std::string vertexSource;
  std::string fragmentSource;
  std::vector<FixedFunctionAttribute> attributes;  // the ones the vertex source declares
  std::vector<std::string> uniforms;  // every uniform name the program declares; arrays
                                      // by their base name ("ff_World", "ff_Light")
};

FixedFunctionProgram generateFixedFunctionProgram(const FixedFunctionKey& key);

// What a vertex program of the program hook needs to feed the generated pixel stage of `key`
// (the `fragmentSource` above): the varyings that stage reads and
//   void ff_handOver(vec4 clip)
// which fills them from the globals the vertex program writes,
//   vec4 ff_oDiffuse, ff_oSpecular, ff_oTexCoord[8]; float ff_oFog;
// the way the pipeline routes a vertex shader's outputs: stage n reads the output set its
// TEXCOORDINDEX names; table fog reads the clip position's depth (or w under a perspective
// projection), other fog the written fog value.
std::string fixedFunctionHandOver(const FixedFunctionKey& key);
