// The tokens of effect and HLSL text, shared by the effect-file front end and the HLSL
// rewrite pass: identifiers, numbers, strings and one-character punctuation, each with its
// byte span and its place (line, and the file of the last `#line` marker).  Comments and
// preprocessor lines are skipped; the text is expected to be preprocessed already.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/effect/effect_source.h"

namespace fx {

// Where a token or an error is: the line and the file named by the last line marker.
struct Place {
  int line = 1;
  std::shared_ptr<const std::string> file;
};

struct Token {
  enum class Kind { Identifier, Number, String, Punct, End } kind = Kind::End;
  std::string text;
  size_t begin = 0, end = 0;
  int line = 1;
  std::shared_ptr<const std::string> file;
};

struct ParseError : std::runtime_error {
  Place place;
  ParseError(Place p, const std::string& message) : std::runtime_error(message), place(p) {}
  ParseError(const Token& t, const std::string& message)
      : std::runtime_error(message), place{t.line, t.file} {}
};

// Ends with a Kind::End token; throws ParseError on an unterminated string.
std::vector<Token> tokenize(std::string_view s, const std::string& fileName);

double numberValue(const Token& t);

// Shape of a numeric HLSL type name: float, float3, float4x4, int2, bool, half3x3, ...
bool numericShape(std::string_view name, BaseType* type, int* rows, int* columns, bool* isMatrix);

}  // namespace fx
