// The compact key that selects one generated fixed-function program.
//
// It holds only what changes the GLSL text: the vertex layout, which lighting, fog, texture
// stage, texture coordinate, alpha test, clip plane and shading features are on, and the
// numeric API values of the ops, arguments and modes. Everything that is a plain number at
// draw time (matrices, light and material colours, texture factor, fog colour and range, alpha
// reference, clip planes, bump matrices) is a uniform instead (see ff_program_generator.h),
// so changing it never needs a new program.
//
// Use: start from a default-constructed key (the API's default states: stage 0 MODULATE /
// SELECTARG1 of TEXTURE, stages 1-7 DISABLE, lighting on, colour vertex on, local viewer on),
// fill the fields from the device's current states, then look the program up in a
// `std::unordered_map<FixedFunctionKey, ..., FixedFunctionKeyHash>`.
// Every field is a byte holding the API's own value (D3DTOP_*, D3DTA_*, D3DFOG_*, D3DMCS_*,
// D3DLIGHT_*, D3DCMPFUNC) unless its comment says otherwise, so two keys compare and hash
// as raw bytes; the struct has no padding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// What kind of texture a stage samples; decides the sampler type and coordinate count.
enum class FixedFunctionTextureType : uint8_t { None = 0, Texture2D = 1, Cube = 2, Volume = 3 };

struct FixedFunctionStageKey {
  uint8_t colorOp = 1;  // D3DTOP_DISABLE
  uint8_t colorArg0 = 1;  // D3DTA_* with COMPLEMENT / ALPHAREPLICATE bits; CURRENT
  uint8_t colorArg1 = 2;  // TEXTURE
  uint8_t colorArg2 = 1;  // CURRENT
  uint8_t alphaOp = 1;
  uint8_t alphaArg0 = 1;
  uint8_t alphaArg1 = 2;
  uint8_t alphaArg2 = 1;
  uint8_t resultArg = 1;  // D3DTA_CURRENT or D3DTA_TEMP
  uint8_t texCoordIndex = 0;  // low 16 bits of D3DTSS_TEXCOORDINDEX (vertex set 0..7)
  uint8_t texCoordGeneration = 0;  // D3DTSS_TEXCOORDINDEX >> 16: 0 pass-through, 1 normal,
                                   // 2 position, 3 reflection vector, 4 sphere map
  uint8_t transformCount = 0;  // D3DTTFF_COUNT1..4 (0 = transform disabled)
  uint8_t transformProjected = 0;  // 1 when D3DTTFF_PROJECTED is set
  FixedFunctionTextureType textureType = FixedFunctionTextureType::None;

  bool operator==(const FixedFunctionStageKey&) const = default;
};

struct FixedFunctionKey {
  static constexpr int kStageCount = 8;
  static constexpr int kLightCount = 8;
  static constexpr int kTexCoordSetCount = 8;

  FixedFunctionKey();  // the API's default states, see above

  // Vertex layout (from the FVF or the vertex declaration).
  uint8_t preTransformed = 0;  // 1: positions are D3DFVF_XYZRHW screen coordinates
  uint8_t blendWeightCount = 0;  // BLENDWEIGHT floats present in the vertex (0..3)
  uint8_t hasNormal = 0;
  uint8_t hasPointSize = 0;
  uint8_t hasDiffuse = 0;
  uint8_t hasSpecular = 0;
  uint8_t texCoordSetCount = 0;  // sets present in the vertex (0..8)
  std::array<uint8_t, kTexCoordSetCount> texCoordSize{};  // floats per set (1..4)

  // Vertex processing.
  uint8_t lighting = 1;  // D3DRS_LIGHTING
  uint8_t enabledLightCount = 0;  // lights in use; they are uploaded compacted to ff_Light[0..n-1]
  std::array<uint8_t, kLightCount> lightType{};  // D3DLIGHT_POINT / SPOT / DIRECTIONAL per used light
  uint8_t colorVertex = 1;
  uint8_t diffuseMaterialSource = 1;  // D3DMCS_COLOR1
  uint8_t specularMaterialSource = 2;  // D3DMCS_COLOR2
  uint8_t ambientMaterialSource = 0;  // D3DMCS_MATERIAL
  uint8_t emissiveMaterialSource = 0;
  uint8_t specularEnable = 0;
  uint8_t normalizeNormals = 0;
  uint8_t localViewer = 1;
  uint8_t vertexBlendWeights = 0;  // D3DRS_VERTEXBLEND 1..3 weights; 0 for DISABLE / 0WEIGHTS
  uint8_t pointScaleEnable = 0;
  // D3DRS_POINTSPRITEENABLE, set only while drawing a point list: sprite coordinates exist
  // for points alone, other primitives would read undefined coordinates.
  uint8_t pointSpriteEnable = 0;

  // Fog.
  uint8_t fogEnable = 0;
  uint8_t fogVertexMode = 0;  // D3DFOG_*
  uint8_t fogTableMode = 0;
  uint8_t rangeFogEnable = 0;

  // Pixel stage.
  uint8_t alphaTestFunc = 0;  // D3DCMP_* when D3DRS_ALPHATESTENABLE, 0 when the test is off
  uint8_t clipPlaneMask = 0;  // D3DRS_CLIPPLANEENABLE bits 0..5 (0 when D3DRS_CLIPPING is off)
  uint8_t flatShading = 0;  // D3DRS_SHADEMODE == D3DSHADE_FLAT

  std::array<FixedFunctionStageKey, kStageCount> stages{};

  bool operator==(const FixedFunctionKey&) const = default;

  // Fills the vertex layout fields from a flexible vertex format code (D3DFVF_*).
  void setVertexLayoutFromFVF(uint32_t fvf);
};

struct FixedFunctionKeyHash {
  size_t operator()(const FixedFunctionKey& key) const;
};
