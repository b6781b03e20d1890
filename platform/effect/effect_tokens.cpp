// Tokenizing effect and HLSL text.
#include "platform/effect/effect_tokens.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstdlib>

namespace fx {
namespace {

// A `#line N` or `#line N "file"` marker of the preprocessor: the next line is line N.
void readLineMarker(std::string_view directive, Place* place) {
  size_t i = directive.find_first_not_of(" \t", 1);
  if (i == std::string_view::npos || directive.substr(i, 4) != "line") return;
  i += 4;
  const size_t digits = directive.find_first_of("0123456789", i);
  if (digits == std::string_view::npos) return;
  int n = 0;
  // The digit value is capped at 1 << 24, so a long run of digits cannot overflow the int.
  for (i = digits; i < directive.size() && std::isdigit(static_cast<unsigned char>(directive[i]));
       ++i)
    n = std::min(n * 10 + (directive[i] - '0'), 1 << 24);
  place->line = n - 1;
  // Without a quoted name, or with an opening quote but no closing one, the file stays that of the
  // previous marker.
  const size_t open = directive.find('"', i);
  const size_t close = open == std::string_view::npos ? open : directive.find('"', open + 1);
  if (close != std::string_view::npos)
    place->file =
        std::make_shared<const std::string>(directive.substr(open + 1, close - open - 1));
}

}  // namespace

std::vector<Token> tokenize(std::string_view s, const std::string& fileName) {
  std::vector<Token> tokens;
  size_t i = 0;
  // Tokens share the place's file pointer; a marker naming a file swaps in a new string, so
  // earlier tokens keep the old name.
  Place place{1, std::make_shared<const std::string>(fileName)};
  int& line = place.line;
  bool lineStart = true;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n') {
      ++line;
      ++i;
      lineStart = true;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    // lineStart stays true only across whitespace since the last newline, so a '#' later on a line
    // becomes a Punct token.
    if (c == '#' && lineStart) {  // preprocessed text: line markers and pragmas are left
      const size_t begin = i;
      while (i < s.size() && s[i] != '\n') ++i;
      readLineMarker(s.substr(begin, i - begin), &place);
      continue;
    }
    lineStart = false;
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      i += 2;
      // Newlines inside the comment still advance the line; an unclosed comment runs to the end of
      // the text without an error.
      while (i < s.size() && !(s[i] == '*' && i + 1 < s.size() && s[i + 1] == '/')) {
        if (s[i] == '\n') ++line;
        ++i;
      }
      i = i + 2 < s.size() ? i + 2 : s.size();
      continue;
    }
    Token t;
    t.begin = i;
    t.line = line;
    t.file = place.file;
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
      t.kind = Token::Kind::Identifier;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i + 1 < s.size() &&
                std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      // Letters, digits and dots all join the token, so suffixes and hex digits stay in it and
      // `1.5.2` is one token that numberValue rejects; a sign joins only right after e/E outside
      // hex, so `1e-3` is one token while `0x1e-3` ends before the '-'.
      while (i < s.size() &&
             (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '.' ||
              ((s[i] == '-' || s[i] == '+') && (s[i - 1] == 'e' || s[i - 1] == 'E') &&
               !(s[t.begin] == '0' && t.begin + 1 < s.size() &&
                 (s[t.begin + 1] == 'x' || s[t.begin + 1] == 'X')))))
        ++i;
      t.kind = Token::Kind::Number;
    } else if (c == '"') {
      ++i;
      // A backslash skips the next character, so `\"` does not close the string; a newline before
      // the closing quote is reported as unterminated at the current line.
      while (i < s.size() && s[i] != '"' && s[i] != '\n')
        i += (s[i] == '\\' && i + 1 < s.size()) ? 2 : 1;
      if (i >= s.size() || s[i] != '"') throw ParseError(place, "unterminated string");
      ++i;
      t.kind = Token::Kind::String;
    } else {
      ++i;
      t.kind = Token::Kind::Punct;
    }
    t.end = i;
    t.text = std::string(s.substr(t.begin, t.end - t.begin));
    tokens.push_back(std::move(t));
  }
  // The End token is empty, sits at the text's end and carries the last line, so errors at end of
  // input still have a place.
  Token end;
  end.begin = end.end = s.size();
  end.line = line;
  end.file = place.file;
  tokens.push_back(end);
  return tokens;
}

double numberValue(const Token& t) {
  std::string text = t.text;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return double(std::strtoul(text.c_str(), nullptr, 16));
  // Trailing suffixes are dropped in any number and order: `2.5f` gives 2.5, `3ul` gives 3.
  while (!text.empty() &&
         (text.back() == 'f' || text.back() == 'F' || text.back() == 'h' || text.back() == 'H' ||
          text.back() == 'u' || text.back() == 'U' || text.back() == 'l' || text.back() == 'L'))
    text.pop_back();
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0') throw ParseError(t, "malformed number '" + t.text + "'");
  // Every value ends up in a float; beyond its range it is the largest float.
  return std::clamp(v, -double(FLT_MAX), double(FLT_MAX));
}

// Shape of a numeric HLSL type name: float, float3, float4x4, int2, bool, half3x3, ...
bool numericShape(std::string_view name, BaseType* type, int* rows, int* columns, bool* isMatrix) {
  // The first matching prefix decides, and a remainder other than empty, 1-4 or RxC returns false,
  // as for `float5`; *type is set even then, and *isMatrix is only ever set to true, so the
  // caller's initial value stands for scalars and vectors.
  static const struct {
    const char* prefix;
    BaseType type;
  } kBases[] = {{"float", BaseType::Float}, {"half", BaseType::Float}, {"double", BaseType::Float},
                {"int", BaseType::Int},     {"uint", BaseType::Int},   {"dword", BaseType::Int},
                {"bool", BaseType::Bool}};
  for (const auto& b : kBases) {
    const std::string_view prefix = b.prefix;
    if (name.substr(0, prefix.size()) != prefix) continue;
    std::string_view rest = name.substr(prefix.size());
    *type = b.type;
    *rows = *columns = 1;
    if (rest.empty()) return true;
    if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4') {
      *columns = rest[0] - '0';
      return true;
    }
    if (rest.size() == 3 && rest[0] >= '1' && rest[0] <= '4' && rest[1] == 'x' && rest[2] >= '1' &&
        rest[2] <= '4') {
      *isMatrix = true;
      *rows = rest[0] - '0';
      *columns = rest[2] - '0';
      return true;
    }
    return false;
  }
  return false;
}

}  // namespace fx
