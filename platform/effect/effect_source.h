// The effect-file front end: reads the preprocessed text of an effect (HLSL with parameters, annotations,
// texture and sampler_state blocks, techniques and passes) into parameters, techniques and
// state assignments, and the shader-only part of the text that the HLSL compiler is given.
// Effect-only syntax in that text (texture declarations, sampler initialisers, annotations,
// technique blocks, shader-typed parameters) is replaced by blanks so that line numbers in
// compiler messages still match the file.  It compiles nothing and touches no device.
//
// Use:
//   fx::EffectSource source;
//   std::string errors;
//   if (!fx::parseEffect(preprocessed, &source, &errors, "glow.fx")) { /* "glow.fx(3): ..." */ }
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/effect/effect_states.h"

namespace fx {

// A state's right-hand side.  Value names are resolved while parsing; parameter references
// stay symbolic so that a pass sees the parameter's value at the time it is applied.
struct Expr {
  enum class Op { Constant, Parameter, Or, Add, Sub, Mul, Div, Negate, Construct, Truncate };
  Op op = Op::Constant;
  std::vector<double> value;  // Constant (double: colours such as 0xFF804020 stay exact)
  std::string parameter;      // Parameter
  std::vector<Expr> operands;
};

struct ShaderCall {
  std::string profile;  // vs_2_0, ps_3_0, tx_1_0, ...
  std::string function;
  std::vector<std::vector<float>> arguments;  // bound in order to the function's uniform
                                              // parameters
};

struct StateAssignment {
  const StateInfo* state = nullptr;
  int index = 0;
  bool isNull = false;  // NULL: fixed-function stage, or no texture
  bool isShader = false;
  ShaderCall shader;
  Expr value;
  int line = 0;
  std::string file;  // of the assignment, after the preprocessor's line markers
};

enum class BaseType { Float, Int, Bool, Texture, Sampler, String, Shader, Other };

struct Parameter {
  std::string typeName;
  std::string name;
  std::string semantic;
  BaseType type = BaseType::Other;
  int rows = 1, columns = 1, elements = 0;  // elements 0: not an array
  bool isMatrix = false;                    // declared floatRxC / matrix<>
  bool isStatic = false;
  int constantRegister = -1;    // N of `: register(cN)`, the shader constant states' target
  std::vector<float> defaults;  // row-major cells, as many as were given
  std::vector<StateAssignment> samplerStates;
  ShaderCall shader;               // shader-typed parameters: `= compile ...`
  std::vector<ShaderCall> shaders;  // every element of an array of them (function empty: NULL)
};

struct Pass {
  std::string name;
  std::vector<StateAssignment> states;
};

struct Technique {
  std::string name;
  std::vector<Pass> passes;
};

struct EffectSource {
  std::vector<Parameter> parameters;
  std::vector<Technique> techniques;
  std::string shaderCode;
};

// "file(line)", or "line N" without a file name: how messages name a place in an effect.
std::string placeName(const std::string& file, int line);

// Errors read "file(line): message" (or "line N: message" without a file name), the file
// and line taken from the preprocessor's `#line` markers in `text`.
bool parseEffect(std::string_view text, EffectSource* out, std::string* errors,
                 const std::string& fileName = {});

}  // namespace fx
