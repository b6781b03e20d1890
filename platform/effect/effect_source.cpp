// Effect-file front end: a tokenizer and a recursive-descent reader of the top level.
// Function bodies, structs and typedefs are skipped over (brace-balanced) and left to the
// HLSL compiler; everything the compiler does not understand is blanked out.
#include "platform/effect/effect_source.h"

#include "platform/effect/effect_tokens.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstdlib>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>

namespace fx {
namespace {

// Maps a non-numeric type name to its object kind, matching case exactly, so a name such as
// "Sampler2D" falls through to Other. The declaration reader calls it only after numericShape has
// rejected the name.
BaseType objectType(std::string_view name) {
  if (name == "texture" || name == "texture1D" || name == "texture2D" || name == "texture3D" ||
      name == "textureCUBE" || name == "Texture" || name == "Texture2D")
    return BaseType::Texture;
  if (name == "sampler" || name == "sampler1D" || name == "sampler2D" || name == "sampler3D" ||
      name == "samplerCUBE" || name == "SamplerState")
    return BaseType::Sampler;
  if (name == "string") return BaseType::String;
  if (name == "VertexShader" || name == "PixelShader" || name == "vertexshader" ||
      name == "pixelshader")
    return BaseType::Shader;
  return BaseType::Other;
}

// Shared by shader parameter initialisers and pass state assignments. Both stop at an `asm` block
// because shaders here come only from `compile` calls on HLSL functions.
constexpr const char* kAssembly =
    "shader assembly (asm { ... }) is not supported: write the shader in HLSL";

// Walks the token list with the cursor pos_ and fills out_->parameters and out_->techniques. It
// edits out_->shaderCode in place, only replacing characters, so token offsets stay valid for the
// whole run. The exception is the unsized-array sizes written at the very end. Every error is a
// ParseError, which parseEffect catches.
class Parser {
 public:
  Parser(std::string_view text, const std::string& fileName, EffectSource* out)
      : text_(text), tokens_(tokenize(text, fileName)), out_(out) {
    // The code starts as an exact copy of the text, because blank() and overwrite() index it with
    // the tokens' offsets into that same text.
    out_->shaderCode = std::string(text);
  }

  void parse() {
    // Stray top-level semicolons are skipped, so `;;` between declarations is accepted.
    while (!atEnd()) {
      if (acceptPunct(";")) continue;
      const Token& t = peek();
      // Only declarations may start at the top level; a leading '{' or number is an error here.
      if (t.kind != Token::Kind::Identifier) fail("declaration expected, found '" + t.text + "'");
      if (t.text == "technique" || t.text == "technique10" || t.text == "technique11") {
        // The start offset is kept so the whole block can be blanked afterwards, from the keyword
        // through the closing '}', annotations included.
        const size_t begin = t.begin;
        if (t.text == "technique") {
          out_->techniques.push_back(parseTechnique());
        } else {  // later APIs' techniques: never run here, so not read either
          while (!atEnd() && !isPunct("{")) next();
          skipBalanced("{", "}");
        }
        // previousEnd() is the end of the closing '}', so the blanked range covers exactly the
        // block just read.
        blank(begin, previousEnd());
      } else if (t.text == "struct") {
        // The struct is consumed through its ';', including any names declared after its body. Its
        // text stays in the code, and none of it becomes a parameter.
        next();
        skipUntilBlockEnd();
      } else if (t.text == "typedef") {
        // skipPast() jumps over braced groups whole, so a ';' inside a braced typedef body does
        // not end it early.
        skipPast(";");
      } else {
        // Variables, constants and functions all start with a type name, so parseDeclaration sorts
        // them out.
        parseDeclaration();
      }
    }
    // The HLSL compiler is given the sizes of arrays sized by their initialisers.
    for (auto it = sizes_.rbegin(); it != sizes_.rend(); ++it)
      out_->shaderCode.replace(it->begin, it->end - it->begin,
                               "[" + std::to_string(it->elements) + "]");
  }

 private:
  // --- tokens -------------------------------------------------------------------------
  const Token& peek(size_t ahead = 0) const {
    // Looking past the end yields the last token, which atEnd() treats as the end marker.
    // Lookahead near the end of the file therefore never reads out of range.
    const size_t i = pos_ + ahead;
    return i < tokens_.size() ? tokens_[i] : tokens_.back();
  }
  bool atEnd() const { return peek().kind == Token::Kind::End; }
  const Token& next() {
    const Token& t = peek();
    // The cursor never moves past the last token, so next() at the end keeps returning it, and
    // every loop guarded by atEnd() terminates.
    if (pos_ < tokens_.size() - 1) ++pos_;
    return t;
  }
  // This is the text offset just past the last consumed token, or 0 before anything is consumed.
  // It closes the ranges given to blank().
  size_t previousEnd() const { return pos_ > 0 ? tokens_[pos_ - 1].end : 0; }
  // This compares the whole token text at the lookahead position; `ahead` lets the cast check look
  // three tokens forward.
  bool isPunct(const char* p, size_t ahead = 0) const {
    return peek(ahead).kind == Token::Kind::Punct && peek(ahead).text == p;
  }
  bool acceptPunct(const char* p) {
    if (!isPunct(p)) return false;
    next();
    return true;
  }
  void expectPunct(const char* p) {
    if (!acceptPunct(p))
      fail(std::string("'") + p + "' expected, found '" + describe(peek()) + "'");
  }
  std::string expectIdentifier(const char* what) {
    if (peek().kind != Token::Kind::Identifier)
      fail(std::string(what) + " expected, found '" + describe(peek()) + "'");
    // The identifier's text is returned after it is consumed.
    return next().text;
  }
  static std::string describe(const Token& t) {
    return t.kind == Token::Kind::End ? "end of file" : t.text;
  }
  // The error is placed at the token being looked at, not the one last consumed, so "';' expected"
  // names the token that was found instead.
  [[noreturn]] void fail(const std::string& message) const {
    throw ParseError(peek(), message);
  }

  // Skips a balanced group starting at the current opening bracket.
  void skipBalanced(const char* open, const char* close) {
    // This counts depth over the group, so "{ a { b } }" goes 1, 2, 1, 0 and stops after the final
    // '}'. If it is called on a token that is not `open`, the depth never rises above 0 and only
    // that token is consumed.
    int depth = 0;
    do {
      // Reaching the end of the file inside the group is an error, named after the closing
      // bracket.
      if (atEnd()) fail(std::string("'") + close + "' expected, found end of file");
      if (isPunct(open))
        ++depth;
      else if (isPunct(close))
        --depth;
      next();
    } while (depth > 0);
  }
  // This consumes the struct name, then the balanced body if there is one, then anything up to the
  // ';', and finally requires the ';'.
  void skipUntilBlockEnd() {  // struct Name { ... } ;
    while (!atEnd() && !isPunct("{") && !isPunct(";")) next();
    if (isPunct("{")) skipBalanced("{", "}");
    while (!atEnd() && !isPunct(";")) next();
    expectPunct(";");
  }
  // Braced groups are skipped whole, so a ';' or `p` inside braces is not taken as the stopping
  // point.
  void skipPast(const char* p) {
    while (!atEnd() && !isPunct(p)) {
      if (isPunct("{"))
        skipBalanced("{", "}");
      else
        next();
    }
    expectPunct(p);
  }

  // Writes `text` over the shader code at `begin`, keeping every offset and line.
  void overwrite(size_t begin, std::string_view text) {
    // Characters are only replaced, never inserted, and writing stops at the code's end, so later
    // offsets and lines do not move.
    for (size_t i = 0; i < text.size() && begin + i < out_->shaderCode.size(); ++i)
      out_->shaderCode[begin + i] = text[i];
  }

  void blank(size_t begin, size_t end) {
    // Newlines are kept, so the compiler's messages on the remaining code carry the file's own
    // line numbers.
    for (size_t i = begin; i < end && i < out_->shaderCode.size(); ++i)
      if (out_->shaderCode[i] != '\n') out_->shaderCode[i] = ' ';
  }

  // An annotation group `< ... >` is read over and blanked, and nothing in it is kept.
  void skipAnnotations() {
    if (!isPunct("<")) return;
    const size_t begin = peek().begin;
    skipBalanced("<", ">");
    blank(begin, previousEnd());
  }

  // --- declarations -------------------------------------------------------------------
  void parseDeclaration() {
    // The whole declaration, qualifiers included, is blanked from here when it declares textures
    // or shaders.
    const size_t declBegin = peek().begin;
    Parameter proto;
    // Qualifiers may come in any order and may repeat: the loop runs again until a pass finds
    // none. Only `static` changes the result, and it keeps the declaration out of the parameters.
    static const char* kQualifiers[] = {"static",   "uniform",   "extern",       "shared", "const",
                                        "volatile", "row_major", "column_major", "inline"};
    for (bool more = true; more;) {
      more = false;
      for (const char* q : kQualifiers)
        if (peek().kind == Token::Kind::Identifier && peek().text == q) {
          if (peek().text == std::string("static")) proto.isStatic = true;
          next();
          more = true;
        }
    }
    // This offset is where "SamplerState" is overwritten below.
    const size_t typeBegin = peek().begin;
    proto.typeName = expectIdentifier("type name");
    // The later API's name of a sampler; its effects read it with tex2D() like any sampler.
    if (proto.typeName == "SamplerState") overwrite(typeBegin, "sampler     ");
    if (isPunct("<")) {  // vector<float, 4>, matrix<float, 4, 4>
      // The tokens between the brackets are the template arguments. pos_ - 1 is the closing '>',
      // and the commas are dropped. For example, matrix<float, 3, 4> gives {float, 3, 4}.
      const size_t templateStart = pos_;
      skipBalanced("<", ">");
      if (proto.typeName == "vector" || proto.typeName == "matrix") {
        std::vector<std::string> args;
        for (size_t i = templateStart + 1; i < pos_ - 1; ++i)
          if (tokens_[i].text != ",") args.push_back(tokens_[i].text);
        // The element type comes from numericShape of the first argument. The counts come from the
        // later arguments, so vector<int, 2> has 2 columns, and matrix<float, 3, 4> has 3 rows and
        // 4 columns and is a matrix.
        if (!args.empty())
          numericShape(args[0], &proto.type, &proto.rows, &proto.columns, &proto.isMatrix);
        if (proto.typeName == "vector" && args.size() == 2)
          proto.columns = std::atoi(args[1].c_str());
        if (proto.typeName == "matrix" && args.size() == 3) {
          proto.isMatrix = true;
          proto.rows = std::atoi(args[1].c_str());
          proto.columns = std::atoi(args[2].c_str());
        }
        // Sizes outside 1 to 4, including a count that atoi reads as 0, are rejected.
        if (proto.rows < 1 || proto.rows > 4 || proto.columns < 1 || proto.columns > 4)
          fail("bad vector or matrix size");
      }
    } else if (!numericShape(proto.typeName, &proto.type, &proto.rows, &proto.columns,
                             &proto.isMatrix)) {
      // Types that are neither numeric nor known objects (struct names, for instance) become
      // Other.
      proto.type = objectType(proto.typeName);
    }
    // `struct S {..} s;` style and function return types that are struct names both land
    // here; a name followed by '(' is a function.
    const std::string name = expectIdentifier("name");
    // A name followed by '(' is a function. The parameter list, anything up to the body such as a
    // return semantic, and the body are skipped whole and left in the code for the compiler.
    if (isPunct("(")) {
      skipBalanced("(", ")");
      while (!atEnd() && !isPunct("{") && !isPunct(";")) next();  // : SEMANTIC
      if (isPunct("{"))
        skipBalanced("{", "}");
      else
        expectPunct(";");
      return;
    }
    // Texture and shader declarations are blanked entirely once read. Samplers and numeric values
    // stay for the compiler, minus their effect-only parts.
    bool removeWhole = proto.type == BaseType::Texture || proto.type == BaseType::Shader;
    std::string current = name;
    // Comma-separated declarators share the type and qualifiers, so `float a = 1, b[2];` yields
    // two parameters.
    for (;;) {
      Parameter p = proto;
      p.name = current;
      parseParameterRest(&p);
      // Every declarator with defaults, static or not, becomes usable in later constant
      // expressions before the next one is read.
      rememberConstant(p);
      if (!p.isStatic) out_->parameters.push_back(std::move(p));
      if (!acceptPunct(",")) break;
      current = expectIdentifier("name");
    }
    expectPunct(";");
    if (removeWhole) blank(declBegin, previousEnd());
  }

  void parseParameterRest(Parameter* p) {
    // An offset of 0 means no unsized "[]". A declaration's '[' always follows its type name, so
    // it never sits at offset 0.
    size_t unsizedAt = 0, unsizedEnd = 0;  // "[]" of an array sized by its initialiser
    while (isPunct("[")) {
      const size_t open = peek().begin;
      next();
      if (isPunct("]")) {
        // Only one unsized dimension is allowed, and it must come first: `a[2][]` fails because
        // elements is already set.
        if (unsizedAt || p->elements) fail("only a single dimension may be left unsized");
        unsizedAt = open;
        next();
        unsizedEnd = previousEnd();
        continue;
      }
      const int n = constantInteger("array size");
      if (n < 1 || n > 65536) fail("bad array size");
      // Dimensions multiply, so `a[2][3]` has 6 elements.
      p->elements = (p->elements ? p->elements : 1) * n;
      expectPunct("]");
    }
    // A declarator may carry several `: ...` parts, each either a register binding or a semantic.
    while (acceptPunct(":")) {
      if (peek().kind == Token::Kind::Identifier && peek().text == "register" && isPunct("(", 1)) {
        next();
        const size_t open = pos_;
        skipBalanced("(", ")");
        // Every token inside the parentheses is checked. A 'c' or 'C' followed by one to four
        // digits sets the register: `register(vs, c12)` gives 12, and `s0` is ignored. If several
        // match, the last one wins.
        for (size_t i = open; i < pos_; ++i) {  // register(c5), register(vs, c5)
          const std::string& r = tokens_[i].text;
          if (r.size() > 1 && (r[0] == 'c' || r[0] == 'C') &&
              r.find_first_not_of("0123456789", 1) == std::string::npos && r.size() < 6)
            p->constantRegister = std::atoi(r.c_str() + 1);
        }
      } else {
        p->semantic = expectIdentifier("semantic");
      }
    }
    skipAnnotations();
    if (!isPunct("=")) {
      // An unsized array is sized by its initialiser alone, so it must have one.
      if (unsizedAt) fail("an unsized array needs an initialiser");
      return;
    }
    const size_t initBegin = peek().begin;
    next();
    // Each assignment in a sampler_state body must be a sampler or texture state. The whole `=
    // sampler_state { ... }` is blanked, so the compiler sees a plain sampler declaration.
    if (peek().kind == Token::Kind::Identifier && peek().text == "sampler_state") {
      next();
      expectPunct("{");
      while (!acceptPunct("}")) {
        if (atEnd()) fail("'}' expected, found end of file");
        p->samplerStates.push_back(parseStateAssignment(true));
      }
      blank(initBegin, previousEnd());
      return;
    }
    if (p->type == BaseType::Shader) {
      parseShaders(p);
      // An unsized shader array takes its size from the number of entries, NULL ones included.
      if (unsizedAt) p->elements = int(p->shaders.size());
      return;
    }
    if (p->type == BaseType::String) {
      // A string parameter's initialiser must be a single string literal. It is consumed but not
      // stored.
      if (peek().kind != Token::Kind::String) fail("string expected");
      next();
      return;
    }
    if (p->type == BaseType::Other || p->type == BaseType::Texture ||
        p->type == BaseType::Sampler) {
      // Other initialisers are left in the code. The reader skips to the ',' or ';' ending the
      // declarator, jumping over braces and parentheses so commas inside them do not end it.
      while (!atEnd() && !isPunct(";") && !isPunct(",")) {
        if (isPunct("{"))
          skipBalanced("{", "}");
        else if (isPunct("("))
          skipBalanced("(", ")");
        else
          next();
      }
      return;
    }
    parseDefaults(p);
    if (unsizedAt) {
      // Floats per element are rows times columns. With `float4 a[] = {1,2,3,4,5,6,7,8}`, cells is
      // 4 and elements is 2, and the "[]" is later written as "[2]". Six values would fail.
      const size_t cells = size_t(p->rows) * size_t(p->columns);
      if (p->defaults.empty() || p->defaults.size() % cells != 0 ||
          p->defaults.size() / cells > 65536)
        fail("the initialiser of an unsized array must fill whole elements");
      p->elements = int(p->defaults.size() / cells);
      // Recorded so parse() writes the size into the code once all offsets are no longer needed.
      sizes_.push_back({unsizedAt, unsizedEnd, p->elements});
    }
  }

  // `= compile ...`, or for arrays `= { compile ..., NULL, ... }`.
  void parseShaders(Parameter* p) {
    // Reads one element. NULL gives an empty ShaderCall, whose empty function name later marks a
    // null shader.
    auto one = [&] {
      if (acceptKeyword("NULL") || acceptKeyword("null")) return ShaderCall{};
      if (peek().kind == Token::Kind::Identifier && peek().text == "asm") fail(kAssembly);
      if (!acceptKeyword("compile")) fail("'compile' expected, found '" + describe(peek()) + "'");
      return parseShaderCall();
    };
    if (!acceptPunct("{")) {
      // A single shader is also stored as a one-entry list, so references with index 0 or no index
      // both find it.
      p->shader = one();
      p->shaders = {p->shader};
      return;
    }
    while (!acceptPunct("}")) {
      p->shaders.push_back(one());
      // A comma must separate entries, and a trailing comma before '}' is accepted.
      if (!isPunct("}")) expectPunct(",");
    }
    if (!p->shaders.empty()) p->shader = p->shaders.front();
  }

  void parseDefaults(Parameter* p) {
    // Conversion by type: Int truncates toward zero (2.7 gives 2, and -2.7 gives -2), Bool becomes
    // 0 or 1, and every other type is clamped into float range.
    const Constant value = constantExpression();
    for (double x : value.values)
      p->defaults.push_back(p->type == BaseType::Int    ? float(std::trunc(x))
                            : p->type == BaseType::Bool ? float(x != 0.0)
                                                        : narrowed(x));
  }

  ShaderCall parseShaderCall() {
    ShaderCall call;
    // The profile and function are bare identifiers. Each argument is its own constant expression,
    // so `compile vs_2_0 VS(2, float2(1, 0))` gives the arguments {2} and {1, 0}.
    call.profile = expectIdentifier("shader profile");
    call.function = expectIdentifier("shader function");
    expectPunct("(");
    while (!acceptPunct(")")) {
      if (atEnd()) fail("')' expected, found end of file");
      const Constant value = constantExpression();
      std::vector<float>& argument = call.arguments.emplace_back();
      for (double x : value.values) argument.push_back(narrowed(x));
      if (!isPunct(")")) expectPunct(",");
    }
    return call;
  }

  // --- constant expressions -------------------------------------------------------------
  // Array sizes, initialisers, compile arguments and indices are constant expressions: numbers,
  // true/false, the values of earlier parameters and static constants, casts and type
  // constructors, { } lists, and C's operators.  Vectors combine component by component, a
  // scalar with every component; integer operands keep integer division.
  struct Constant {
    // A scalar has one value, while vectors and lists hold their flattened components. isInt
    // decides whether division truncates.
    std::vector<double> values;
    bool isInt = false;
  };

  // Huge doubles become plus or minus FLT_MAX instead of infinity when stored as floats.
  static float narrowed(double x) { return float(std::clamp(x, -double(FLT_MAX), double(FLT_MAX))); }

  int constantInteger(const char* what) {
    const Token start = peek();
    const Constant c = constantExpression();
    // The value must be single and at most 1e9 in magnitude. NaN fails because of the negated
    // comparison. The result is truncated toward zero, and the error names the expression's first
    // token.
    if (c.values.size() != 1 || !(std::fabs(c.values[0]) <= 1e9))
      throw ParseError(start, std::string(what) + " must be a single constant number");
    return int(c.values[0]);
  }

  // An operator written as adjacent one-character tokens ("<=", "&&", ">>"); a one-character
  // operator is not the start of a longer one.
  bool isOperator(std::string_view op) const {
    // Each character must be its own punctuation token, touching the previous one, so "< =" with a
    // space is not "<=".
    for (size_t i = 0; i < op.size(); ++i) {
      const Token& t = peek(i);
      if (t.kind != Token::Kind::Punct || t.text[0] != op[i]) return false;
      if (i > 0 && peek(i - 1).end != t.begin) return false;
    }
    const Token& after = peek(1);
    // A one-character operator is refused when the next touching character makes a two-character
    // operator, so '<' does not match the start of "<=", and '&' does not match the start of "&&".
    if (op.size() == 1 && after.kind == Token::Kind::Punct && after.begin == peek().end) {
      const std::string pair = std::string(op) + after.text[0];
      for (const char* longer : {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>"})
        if (pair == longer) return false;
    }
    return true;
  }
  bool acceptOperator(std::string_view op) {
    if (!isOperator(op)) return false;
    for (size_t i = 0; i < op.size(); ++i) next();
    return true;
  }
  bool acceptKeyword(const char* word) {
    if (peek().kind != Token::Kind::Identifier || peek().text != word) return false;
    next();
    return true;
  }

  Constant constantExpression() {
    // depth_ limits the recursion through nested parentheses, braces and ternaries to 64 levels.
    if (++depth_ > 64) fail("expression nested too deeply");
    Constant condition = constantBinary(0);
    // The ternary nests to the right, and both branches are fully read before one is chosen by
    // truth().
    if (acceptPunct("?")) {
      Constant yes = constantExpression();
      expectPunct(":");
      Constant no = constantExpression();
      condition = truth(condition) ? yes : no;
    }
    --depth_;
    return condition;
  }

  // Any non-zero component counts as true, and an empty value counts as false.
  static bool truth(const Constant& c) {
    for (double x : c.values)
      if (x != 0.0) return true;
    return false;
  }

  Constant constantBinary(int level) {
    // Levels run from loosest (index 0) to tightest; unused slots are null and skipped. At each
    // level operands group to the left, so 8 - 2 - 1 gives 5.
    static constexpr const char* kLevels[][4] = {
        {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="}, {"<=", ">=", "<", ">"},
        {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
    constexpr int kLevelCount = int(std::size(kLevels));
    // Past the tightest binary level, the operand is a unary expression.
    if (level == kLevelCount) return constantUnary();
    Constant left = constantBinary(level + 1);
    for (;;) {
      const char* op = nullptr;
      for (const char* candidate : kLevels[level])
        if (candidate && isOperator(candidate)) {
          op = candidate;
          break;
        }
      if (!op) return left;
      acceptOperator(op);
      left = combine(left, constantBinary(level + 1), op);
    }
  }

  Constant combine(const Constant& a, const Constant& b, std::string_view op) const {
    // Operands broadcast by repeating the shorter one's last value: {1,2,3} + {10} gives
    // {11,12,13}, and {1,2} + {10,20,30} gives {11,22,32}.
    if (a.values.empty() || b.values.empty()) fail("value expected");
    Constant r;
    const bool comparison = op == "==" || op == "!=" || op == "<" || op == ">" || op == "<=" ||
                            op == ">=" || op == "&&" || op == "||";
    // The result is integer when both operands are, or when the operator is a comparison or
    // logical one. So 7 / 2 gives 3 for ints, 7.0 / 2 gives 3.5, and `1.5 < 2` is an int.
    r.isInt = (a.isInt && b.isInt) || comparison;
    const size_t n = std::max(a.values.size(), b.values.size());
    for (size_t i = 0; i < n; ++i) {
      const double x = a.values[std::min(i, a.values.size() - 1)];
      const double y = b.values[std::min(i, b.values.size() - 1)];
      // Values are clamped before conversion so that the bitwise, shift and integer remainder
      // operators work on defined int64 values.
      const auto ix = int64_t(std::clamp(x, -9e18, 9e18)), iy = int64_t(std::clamp(y, -9e18, 9e18));
      double v = 0.0;
      if (op == "||") v = (x != 0.0 || y != 0.0);
      else if (op == "&&") v = (x != 0.0 && y != 0.0);
      else if (op == "|") v = double(ix | iy);
      else if (op == "^") v = double(ix ^ iy);
      else if (op == "&") v = double(ix & iy);
      else if (op == "==") v = x == y;
      else if (op == "!=") v = x != y;
      else if (op == "<") v = x < y;
      else if (op == ">") v = x > y;
      else if (op == "<=") v = x <= y;
      else if (op == ">=") v = x >= y;
      else if (op == "<<") v = iy >= 0 && iy < 63 ? double(ix << iy) : 0.0;
      else if (op == ">>") v = iy >= 0 && iy < 63 ? double(ix >> iy) : 0.0;
      else if (op == "+") v = x + y;
      else if (op == "-") v = x - y;
      else if (op == "*") v = x * y;
      else if (op == "/") v = y == 0.0 ? 0.0 : r.isInt ? std::trunc(x / y) : x / y;
      else if (op == "%") v = y == 0.0 ? 0.0 : r.isInt ? double(ix % (iy ? iy : 1)) : std::fmod(x, y);
      // Non-finite results, such as an overflowing product, are stored as 0.
      r.values.push_back(std::isfinite(v) ? v : 0.0);
    }
    return r;
  }

  Constant constantUnary() {
    // Prefix operators apply recursively, so "- -1" gives 1. '+' changes nothing, '~' works on the
    // clamped int64 value, and '!' always gives an integer 0 or 1.
    for (const char* op : {"-", "+", "!", "~"}) {
      if (!acceptPunct(op)) continue;
      Constant c = constantUnary();
      for (double& x : c.values) {
        if (*op == '-') x = -x;
        if (*op == '!') x = double(x == 0.0);
        if (*op == '~') x = double(~int64_t(std::clamp(x, -9e18, 9e18)));
      }
      if (*op == '!') c.isInt = true;
      return c;
    }
    return constantPrimary();
  }

  // A numeric type name usable as a cast or constructor: float, int2, half4x4, ...
  static bool isNumericTypeName(const std::string& name, bool* isInt) {
    BaseType type;
    int rows, columns;
    bool matrix = false;
    // Only the name's shape check and its int or bool kind matter here; rows and columns are
    // discarded.
    if (!numericShape(name, &type, &rows, &columns, &matrix)) return false;
    *isInt = type == BaseType::Int || type == BaseType::Bool;
    return true;
  }

  Constant constantPrimary() {
    const Token t = peek();
    bool castToInt = false;
    if (t.kind == Token::Kind::Number) {
      next();
      // A number is a float when its text holds '.', an exponent or a suffix letter, unless it is
      // hex. So "1e3" and "2.f" are floats, while "3" and "0x1F" are ints.
      const bool isFloat = t.text.find_first_of(".eEfFhH") != std::string::npos &&
                           !(t.text.size() > 1 && (t.text[1] == 'x' || t.text[1] == 'X'));
      return {{numberValue(t)}, !isFloat};
    }
    // `(type)x` is recognised from three tokens of lookahead. The cast binds to the unary operand
    // only, so `(int)2.5 * 2` gives 4.
    if (isPunct("(") && peek(1).kind == Token::Kind::Identifier &&
        isNumericTypeName(peek(1).text, &castToInt) && isPunct(")", 2)) {  // (int)x
      next();
      next();
      next();
      Constant c = constantUnary();
      return cast(std::move(c), castToInt);
    }
    if (acceptPunct("(")) {
      Constant c = constantExpression();
      expectPunct(")");
      return c;
    }
    if (acceptPunct("{")) {
      // Braced lists flatten nested values, so {float2(1,2), 3} gives {1,2,3}. The list is integer
      // only if every entry is, and empty braces give no values.
      Constant all{{}, true};
      while (!acceptPunct("}")) {
        const Constant c = constantExpression();
        all.values.insert(all.values.end(), c.values.begin(), c.values.end());
        all.isInt = all.isInt && c.isInt;
        if (!isPunct("}")) expectPunct(",");
      }
      return all;
    }
    if (t.kind == Token::Kind::Identifier) {
      next();
      if (t.text == "true" || t.text == "false") return {{t.text == "true" ? 1.0 : 0.0}, true};
      // A numeric type followed by '(' is a constructor. Its arguments are flattened, then
      // truncated when the type is int or bool, so int2(1.5, 2.7) gives {1, 2}.
      if (isPunct("(") && isNumericTypeName(t.text, &castToInt)) {  // float4(...)
        next();
        Constant all{{}, castToInt};
        while (!acceptPunct(")")) {
          const Constant c = constantExpression();
          all.values.insert(all.values.end(), c.values.begin(), c.values.end());
          if (!isPunct(")")) expectPunct(",");
        }
        return cast(std::move(all), castToInt);
      }
      // Names resolve to earlier declarations that had defaults, static or not.
      if (auto found = constants_.find(t.text); found != constants_.end()) {
        Constant c = found->second;
        if (acceptPunct("[")) {  // an element of a constant array
          // A negative index reads as 0. With `float2 arr[3]` and stride 2, `arr[1]` takes the
          // values at positions 2 and 3.
          const size_t index = size_t(std::max(0, constantInteger("index")));
          expectPunct("]");
          const size_t stride = std::max<size_t>(1, strides_[t.text]);
          if ((index + 1) * stride > c.values.size()) throw ParseError(t, "index out of range");
          c.values = std::vector<double>(c.values.begin() + index * stride,
                                         c.values.begin() + (index + 1) * stride);
        }
        return c;
      }
      throw ParseError(t, "'" + t.text + "' is not a constant");
    }
    // fail() never returns, so no value is needed after it.
    fail("constant expected, found '" + describe(t) + "'");
  }

  static Constant cast(Constant c, bool toInt) {
    if (toInt)
      for (double& x : c.values) x = std::trunc(x);
    c.isInt = toInt;
    return c;
  }

  // Remembers a declaration's value for later constant expressions.
  void rememberConstant(const Parameter& p) {
    // Declarations with no defaults are not remembered; texture and sampler initialisers are
    // skipped, so those never have defaults. A later declaration of the same name replaces the
    // earlier one.
    if (p.defaults.empty() || p.type == BaseType::Other) return;
    Constant c{{p.defaults.begin(), p.defaults.end()}, p.type == BaseType::Int || p.type == BaseType::Bool};
    constants_[p.name] = std::move(c);
    // The stride (rows times columns) lets an index select one element's values.
    strides_[p.name] = size_t(p.rows) * size_t(p.columns);
  }

  // --- techniques ---------------------------------------------------------------------
  Technique parseTechnique() {
    // The `technique` keyword is consumed here. The name is optional, so an unnamed technique has
    // an empty name.
    next();
    Technique technique;
    if (peek().kind == Token::Kind::Identifier) technique.name = next().text;
    skipAnnotations();
    expectPunct("{");
    while (!acceptPunct("}")) {
      // Only `pass` blocks may appear inside a technique.
      if (peek().kind != Token::Kind::Identifier || peek().text != "pass")
        fail("'pass' expected, found '" + describe(peek()) + "'");
      next();
      Pass pass;
      if (peek().kind == Token::Kind::Identifier) pass.name = next().text;
      skipAnnotations();
      expectPunct("{");
      while (!acceptPunct("}")) {
        if (atEnd()) fail("'}' expected, found end of file");
        StateAssignment a = parseStateAssignment(false);
        // The last assignment of a state in one pass is the one that counts.
        std::erase_if(pass.states, [&](const StateAssignment& s) {
          return s.state == a.state && s.index == a.index;
        });
        pass.states.push_back(std::move(a));
      }
      technique.passes.push_back(std::move(pass));
    }
    return technique;
  }

  StateAssignment parseStateAssignment(bool inSampler) {
    StateAssignment a;
    const Token first = peek();
    // The file and line of the state's name are kept for messages raised when the pass is later
    // applied.
    a.line = first.line;
    if (first.file) a.file = *first.file;
    const std::string name = expectIdentifier("state name");
    // A null result means the name is not a known state.
    a.state = findState(name);
    if (!a.state) throw ParseError(first, "unknown state '" + name + "'");
    if (inSampler && a.state->target != StateTarget::Sampler &&
        a.state->target != StateTarget::Texture)
      throw ParseError(first, "'" + name + "' is not a sampler state");
    if (acceptPunct("[")) {
      // The index must be a literal number, not an expression, between 0 and the state's maxIndex;
      // for example, `Texture[1]`.
      if (peek().kind != Token::Kind::Number) fail("state index expected");
      const double index = numberValue(next());
      if (!(index >= 0 && index <= double(a.state->maxIndex)))
        throw ParseError(first, "index out of range for '" + name + "'");
      a.index = int(index);
      expectPunct("]");
    }
    expectPunct("=");
    const StateTarget target = a.state->target;
    if (peek().kind == Token::Kind::Identifier && peek().text == "asm")
      fail(kAssembly);
    if (peek().kind == Token::Kind::Identifier &&
        (peek().text == "NULL" || peek().text == "null")) {
      next();
      a.isNull = true;
    } else if (target == StateTarget::VertexShader || target == StateTarget::PixelShader) {
      if (peek().kind == Token::Kind::Identifier && peek().text == "compile") {
        next();
        a.shader = parseShaderCall();
        a.isShader = true;
      } else {
        a.shader = shaderReference();
        a.isShader = true;
        a.isNull = a.shader.function.empty();
        a.isShader = !a.isNull;
      }
    } else if (target == StateTarget::Texture || target == StateTarget::SamplerStates) {
      const BaseType kind = target == StateTarget::Texture ? BaseType::Texture : BaseType::Sampler;
      a.value.op = Expr::Op::Parameter;
      // Texture and sampler states must name a parameter of the matching kind declared earlier in
      // the file. Static declarations are not parameters, so they are not found.
      a.value.parameter = parseReference();
      if (!findParameter(a.value.parameter, kind))
        throw ParseError(first, "'" + a.value.parameter + "' is not a " +
                                    (kind == BaseType::Texture ? "texture" : "sampler") +
                                    " parameter");
    } else {
      // Other states take an expression in which the state's own value names are usable.
      a.value = parseOr(a.state->values);
    }
    expectPunct(";");
    return a;
  }

  // <name> or (name) or name
  std::string parseReference() {
    // The angled, parenthesised and bare forms all give just the name, and parentheses may nest.
    if (acceptPunct("<")) {
      std::string n = expectIdentifier("parameter name");
      expectPunct(">");
      return n;
    }
    if (acceptPunct("(")) {
      std::string n = parseReference();
      expectPunct(")");
      return n;
    }
    return expectIdentifier("parameter name");
  }

  const Parameter* findParameter(const std::string& name, BaseType type) const {
    // The name and type must match exactly; the first such parameter is returned.
    for (const Parameter& p : out_->parameters)
      if (p.name == name && p.type == type) return &p;
    return nullptr;
  }

  // A shader-typed parameter, an element of an array of them by a constant index:
  // `vs`, `(vs)`, `<vs>`, `shaders[2]`, `(shaders[QUALITY - 1])`.
  ShaderCall shaderReference() {
    if (acceptPunct("(")) {
      ShaderCall call = shaderReference();
      expectPunct(")");
      return call;
    }
    const bool angled = acceptPunct("<");
    const Token name = peek();
    const std::string n = expectIdentifier("shader name");
    const Parameter* p = findParameter(n, BaseType::Shader);
    if (!p || p->shaders.empty()) throw ParseError(name, "'" + n + "' is not a compiled shader");
    size_t index = 0;
    if (acceptPunct("[")) {
      // A negative index reads as 0, and an index past the last entry is an error. In the angled
      // form the '>' comes after the index.
      index = size_t(std::max(0, constantInteger("shader index")));
      expectPunct("]");
    }
    if (index >= p->shaders.size()) throw ParseError(name, "index out of range for '" + n + "'");
    if (angled) expectPunct(">");
    return p->shaders[index];
  }

  // Binary operators, loosest first: '|' combines value names, then sums, then products.
  Expr parseOr(ValueNames names) { return parseBinary(names, 0); }
  // Each level loops, so chains group to the left: `A | B | C` becomes (A | B) | C, and `2 * 3 +
  // 1` becomes (2 * 3) + 1.
  Expr parseBinary(ValueNames names, int level) {
    static constexpr struct {
      const char* symbol;
      Expr::Op op;
      int level;
    } kOperators[] = {{"|", Expr::Op::Or, 0},
                      {"+", Expr::Op::Add, 1},
                      {"-", Expr::Op::Sub, 1},
                      {"*", Expr::Op::Mul, 2},
                      {"/", Expr::Op::Div, 2}};
    constexpr int kUnaryLevel = 3;
    // The tightest level hands over to parseUnary, which reads one operand.
    if (level == kUnaryLevel) return parseUnary(names);
    Expr left = parseBinary(names, level + 1);
    for (;;) {
      const auto* match =
          std::find_if(std::begin(kOperators), std::end(kOperators),
                       [&](const auto& o) { return o.level == level && isPunct(o.symbol); });
      if (match == std::end(kOperators)) return left;
      next();
      Expr e;
      e.op = match->op;
      e.operands = {std::move(left), parseBinary(names, level + 1)};
      left = std::move(e);
    }
  }
  Expr parseUnary(ValueNames names) {
    // This shares depth_ with the constant expressions, so nesting across both counts toward the
    // same limit of 64.
    if (++depth_ > 64) fail("expression nested too deeply");
    Expr result;
    bool castToInt = false;
    if (acceptPunct("-")) {
      result.op = Expr::Op::Negate;
      result.operands.push_back(parseUnary(names));
    } else if (isPunct("(") && peek(1).kind == Token::Kind::Identifier &&
               isNumericTypeName(peek(1).text, &castToInt) && isPunct(")", 2)) {  // (int)x
      next();
      next();
      next();
      result = parseUnary(names);
      // An int or bool cast wraps the operand in Truncate. A float cast leaves the operand
      // unchanged.
      if (castToInt) result = Expr{Expr::Op::Truncate, {}, {}, {std::move(result)}};
    } else if (acceptPunct("(")) {
      result = parseOr(names);
      expectPunct(")");
    } else if (acceptPunct("<")) {
      result.op = Expr::Op::Parameter;
      result.parameter = expectIdentifier("parameter name");
      expectPunct(">");
    } else if (acceptPunct("{")) {
      result.op = Expr::Op::Construct;
      while (!acceptPunct("}")) {
        result.operands.push_back(parseOr(names));
        if (!isPunct("}")) expectPunct(",");
      }
    } else if (peek().kind == Token::Kind::Number) {
      result.value = {numberValue(next())};
    } else if (peek().kind == Token::Kind::Identifier) {
      const Token& t = next();
      // Any identifier followed by '(' is read as a constructor, whatever the name. float4(1, 0,
      // 0, 1) gives a Construct with four operands.
      if (isPunct("(")) {  // float4(...)
        next();
        result.op = Expr::Op::Construct;
        while (!acceptPunct(")")) {
          result.operands.push_back(parseOr(names));
          if (!isPunct(")")) expectPunct(",");
        }
      } else if (std::optional<float> v = findStateValue(names, t.text)) {
        result.value = {*v};
      } else if (isParameter(t.text)) {
        result.op = Expr::Op::Parameter;
        result.parameter = t.text;
      } else if (auto constant = constants_.find(t.text); constant != constants_.end()) {
        result.value = constant->second.values;
      } else {
        throw ParseError(t, "unknown value '" + t.text + "'");
      }
    } else {
      fail("value expected, found '" + describe(peek()) + "'");
    }
    --depth_;
    return result;
  }
  // This matches a parameter of any type, unlike findParameter.
  bool isParameter(const std::string& name) const {
    for (const Parameter& p : out_->parameters)
      if (p.name == name) return true;
    return false;
  }

  // Token offsets index both this text and out_->shaderCode.
  std::string_view text_;
  std::vector<Token> tokens_;
  // These are the values of earlier declarations with defaults, keyed by name, for use in later
  // constant expressions.
  std::map<std::string, Constant> constants_;
  std::map<std::string, size_t> strides_;  // floats per element of each constant
  // Where a "[]" sits in the text and the element count its initialiser gave it.
  struct UnsizedArray {
    size_t begin, end;  // of "[]" in the text
    int elements;
  };
  std::vector<UnsizedArray> sizes_;
  // pos_ is the index of the current token in tokens_.
  size_t pos_ = 0;
  int depth_ = 0;
  // out_ is not owned; the caller keeps the EffectSource alive for the parser's whole run.
  EffectSource* out_;
};

}  // namespace

std::string placeName(const std::string& file, int line) {
  return file.empty() ? "line " + std::to_string(line) : file + "(" + std::to_string(line) + ")";
}

// The output is cleared first and again on failure, so a failed parse leaves no partial parameters
// or techniques behind. Messages are optional and appended as "place: message" with a newline.
// Only a ParseError is caught.
bool parseEffect(std::string_view text, EffectSource* out, std::string* errors,
                 const std::string& fileName) {
  *out = EffectSource{};
  try {
    // Each call builds its own Parser, so no parsing state carries over between effects.
    Parser(text, fileName, out).parse();
    return true;
  } catch (const ParseError& e) {
    if (errors)
      *errors += placeName(e.place.file ? *e.place.file : std::string(), e.place.line) + ": " +
                 e.what() + "\n";
    *out = EffectSource{};
    return false;
  }
}

}  // namespace fx
