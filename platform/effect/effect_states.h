// The state names an effect pass or sampler_state block may assign, with the device call
// each one feeds and the value names it accepts.  Names of states and of values are matched
// without regard to case, as effect files of the original platform write them either way.
//
// Use:
//   const fx::StateInfo* s = fx::findState("SrcBlend");          // null when unknown
//   std::optional<float> v = fx::findStateValue(s->values, "InvSrcAlpha");   // 6
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fx {

// Where a state's value goes on the device.
enum class StateTarget {
  Render,        // SetRenderState(code, value)
  TextureStage,  // SetTextureStageState(index, code, value)
  Sampler,       // SetSamplerState(index, code, value)
  Texture,       // SetTexture(index, texture parameter)
  Transform,     // SetTransform(code + index, matrix)
  Fvf,           // SetFVF(value)
  LightEnable,   // LightEnable(index, value)
  Light,         // one field of SetLight(index, ...): code = LightField(byte offset, floats)
  Material,      // one field of SetMaterial(...): code = MaterialField(byte offset, floats)
  SamplerStates, // Sampler[index] = <sampler>: that sampler's states on device sampler index
  ShaderConstant,  // VertexShaderConstant*[n] / PixelShaderConstant*[n]: code 0 vertex, 1 pixel
  VertexShader,  // the pass's compiled vertex function
  PixelShader,   // the pass's compiled pixel function
};

// The value-name family a state draws its names from.
enum class ValueNames {
  None,
  Bool,
  ZBuffer,
  FillMode,
  ShadeMode,
  Blend,
  BlendOp,
  Cull,
  Compare,
  StencilOp,
  FogMode,
  MaterialSource,
  VertexBlend,
  ColorWrite,
  Wrap,
  TextureOp,
  TextureArg,
  TextureTransform,
  TexCoordIndex,
  TextureAddress,
  TextureFilter,
  Degree,
  PatchEdge,
  ClipPlanes,
  Fvf,
  LightType,
};

// A field of the light or material record: where it starts and how many values it takes
// (the light's Type, a DWORD, is the field at offset 0 with 0 floats).
constexpr uint32_t fieldCode(uint32_t byteOffset, uint32_t floats) {
  return byteOffset | floats << 8;
}
constexpr uint32_t fieldOffset(uint32_t code) { return code & 0xFF; }
constexpr uint32_t fieldFloats(uint32_t code) { return code >> 8; }

struct StateInfo {
  const char* name;
  StateTarget target;
  uint32_t code;  // D3DRS_/D3DTSS_/D3DSAMP_/D3DTS_ number
  ValueNames values;
  bool isFloat;  // stored on the device as the float's bit pattern
  int maxIndex;  // highest [n] accepted; 0 for states without an index
};

const StateInfo* findState(std::string_view name);
std::optional<float> findStateValue(ValueNames family, std::string_view name);

}  // namespace fx
