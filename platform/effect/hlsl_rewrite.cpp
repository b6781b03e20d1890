// The HLSL rewrite pass: one scan over the tokens collects the edits, which are then applied
// from the back so that earlier offsets stay valid.
#include "platform/effect/hlsl_rewrite.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/effect/effect_tokens.h"

namespace fx {
namespace {

// Parameter suffix of a renamed uniform parameter; its local copy takes the name.
constexpr const char* kUniformSuffix = "_fxUniform";

// One replacement of the source bytes [begin, end) by `text`; when begin equals end it is an
// insertion and nothing is removed.
struct Edit {
  size_t begin, end;
  std::string text;
};

// Struct shapes are recorded as the scan reaches them, so a flat initialiser list is only
// restructured for a struct declared earlier in the text.
class Rewriter {
 public:
  explicit Rewriter(const std::string& code) : tokens_(tokenize(code, {})) {}

  std::vector<Edit> edits() {
    // The rules are checked one after another on the same token, so one token can start several
    // edits. The struct check runs before `{` raises depth_.
    for (size_t i = 0; i + 1 < tokens_.size(); ++i) {
      if (isWord(i, "struct")) readStruct(i);
      // A name followed by `(` only counts as a function definition at brace depth 0; inside a
      // body the same pattern is a call.
      if (depth_ == 0 && is(i, Token::Kind::Identifier) && isPunct(i + 1, "(")) readFunction(i);
      if (isPunct(i, "(")) castToArray(i);
      if (is(i, Token::Kind::Identifier) && structs_.count(tokens_[i].text)) flatStructList(i);
      if (isPunct(i, "{")) ++depth_;
      // Clamped at zero so a stray `}` cannot drive the depth negative and stop functions from
      // being recognised.
      if (isPunct(i, "}")) depth_ = std::max(0, depth_ - 1);
    }
    return edits_;
  }

 private:
  bool is(size_t i, Token::Kind kind) const { return i < tokens_.size() && tokens_[i].kind == kind; }
  bool isPunct(size_t i, const char* p) const {
    return is(i, Token::Kind::Punct) && tokens_[i].text == p;
  }
  bool isWord(size_t i, const char* w) const {
    return is(i, Token::Kind::Identifier) && tokens_[i].text == w;
  }
  // The index of the bracket closing the one at `open`, or the end token.
  size_t closing(size_t open, const char* o, const char* c) const {
    // Counts nesting from the bracket at `open`, so in `( a ( b ) )` it returns the outer `)`.
    // When the bracket is unbalanced it returns the last token.
    int depth = 0;
    for (size_t i = open; i < tokens_.size(); ++i) {
      if (isPunct(i, o)) ++depth;
      if (isPunct(i, c) && --depth == 0) return i;
    }
    return tokens_.size() - 1;
  }
  std::string textOf(size_t first, size_t last) const {  // tokens first..last, spaced
    std::string text;
    // The tokens are rejoined with single spaces rather than the source's spacing.
    for (size_t i = first; i <= last; ++i) text += (i > first ? " " : "") + tokens_[i].text;
    return text;
  }

  // struct Name { numeric members ; } — the float count of each member, for flat lists.
  void readStruct(size_t i) {
    if (!is(i + 1, Token::Kind::Identifier) || !isPunct(i + 2, "{")) return;
    const size_t end = closing(i + 2, "{", "}");
    std::vector<int> members;
    for (size_t j = i + 3; j < end; ++j) {
      BaseType type;
      int rows = 1, columns = 1;
      bool matrix = false;
      if (!is(j, Token::Kind::Identifier)) continue;
      // A member that is not a numeric type, such as a sampler or another struct, abandons the
      // whole struct, so no list of it is rewritten. A float2 gives 2 and a float4x4 gives 16.
      if (!numericShape(tokens_[j].text, &type, &rows, &columns, &matrix)) return;
      // Array members also abandon the struct.
      if (!is(j + 1, Token::Kind::Identifier) || isPunct(j + 2, "[")) return;
      // `struct S { float2 a; float b; };` records {2, 1}.
      members.push_back(rows * columns);
      while (j < end && !isPunct(j, ";")) ++j;
    }
    // Empty structs are not recorded.
    if (!members.empty()) structs_[tokens_[i + 1].text] = members;
  }

  // name ( params ) [: SEMANTIC] { — uniform parameters copied to locals.
  void readFunction(size_t name) {
    const size_t close = closing(name + 1, "(", ")");
    size_t body = close + 1;
    while (body < tokens_.size() && !isPunct(body, "{") && !isPunct(body, ";")) ++body;
    // A `;` before any `{` means a prototype, which has no body to copy into.
    if (!isPunct(body, "{")) return;
    std::string copies;
    size_t start = name + 2;
    for (size_t j = start; j <= close; ++j) {
      // Each comma, or the closing `)`, ends one parameter's token range [start, j).
      if (!isPunct(j, ",") && j != close) continue;
      copyUniform(start, j, &copies);
      start = j + 1;
    }
    // The copies go directly after the `{`, on its own line, so the line count stays unchanged.
    if (!copies.empty()) edits_.push_back({tokens_[body].end, tokens_[body].end, copies});
  }
  // The first identifier other than uniform, in or const is the type, and the last one is the
  // name. For `uniform float4 tint : COLOR`, tint becomes tint_fxUniform and ` float4 tint =
  // tint_fxUniform;` is added to the copies.
  void copyUniform(size_t first, size_t end, std::string* copies) {
    bool uniform = false;
    size_t type = end, parameterName = end;
    for (size_t j = first; j < end; ++j) {
      if (isPunct(j, ":") || isPunct(j, "=") || isPunct(j, "[")) break;
      if (isWord(j, "uniform")) uniform = true;
      else if (isWord(j, "in") || isWord(j, "const")) continue;
      else if (is(j, Token::Kind::Identifier)) (type == end ? type : parameterName) = j;
    }
    // Array parameters are left as they are, as are parameters that lack either a type or a name.
    if (!uniform || type == end || parameterName == end || isPunct(parameterName + 1, "[")) return;
    const Token& n = tokens_[parameterName];
    edits_.push_back({n.end, n.end, kUniformSuffix});
    *copies += " " + tokens_[type].text + " " + n.text + " = " + n.text + kUniformSuffix + ";";
  }

  // ( type [ N ] ) name[.member] — an array cast.
  void castToArray(size_t open) {
    BaseType type;
    int rows, columns;
    bool matrix = false;
    if (!is(open + 1, Token::Kind::Identifier) ||
        !numericShape(tokens_[open + 1].text, &type, &rows, &columns, &matrix) ||
        !isPunct(open + 2, "[") || !is(open + 3, Token::Kind::Number) || !isPunct(open + 4, "]") ||
        !isPunct(open + 5, ")") || !is(open + 6, Token::Kind::Identifier))
      return;
    // Extends the operand over `.member` chains, so `(float[2])s.v` takes `s.v` whole.
    size_t last = open + 6;
    while (isPunct(last + 1, ".") && is(last + 2, Token::Kind::Identifier)) last += 2;
    const double count = numberValue(tokens_[open + 3]);
    // Counts outside 1..64 are skipped. A fractional count is truncated by int().
    if (!(count >= 1 && count <= 64)) return;
    const std::string value = textOf(open + 6, last);
    std::string list = "{";
    for (int k = 0; k < int(count); ++k)
      list += (k ? ", " : "") + value + "[" + std::to_string(k) + "]";
    // Replaces everything from `(` to the operand's end. `(float[3])v` becomes `{v[0], v[1],
    // v[2]}`.
    edits_.push_back({tokens_[open].begin, tokens_[last].end, list + "}"});
  }

  // StructName name = { a, b, c } with as many values as the members' floats.
  void flatStructList(size_t type) {
    if (!is(type + 1, Token::Kind::Identifier) || !isPunct(type + 2, "=") ||
        !isPunct(type + 3, "{"))
      return;
    // Only reached for names found in structs_.
    const std::vector<int>& members = structs_.at(tokens_[type].text);
    const size_t open = type + 3, close = closing(open, "{", "}");
    std::vector<std::string> values;
    size_t start = open + 1;
    for (size_t j = start; j <= close; ++j) {
      // A nested brace means the members already have braces.
      if (isPunct(j, "{")) return;  // already structured
      // A parenthesised group is skipped whole, so the comma in `float2(1, 2)` does not split it
      // and the group counts as one value.
      if (isPunct(j, "(")) j = closing(j, "(", ")");
      if (!isPunct(j, ",") && j != close) continue;
      // Empty entries, such as after a trailing comma, are not counted.
      if (j > start) values.push_back(textOf(start, j - 1));
      start = j + 1;
    }
    int floats = 0;
    for (int m : members) floats += m;
    // Rewritten only when the values match the float total and differ from the member count. With
    // {2, 1}, three values give 3 == 3 and 3 != 2, so the list is rewritten. When every member is
    // a scalar, the two counts are equal and the list already fits.
    if (int(values.size()) != floats || values.size() == members.size()) return;
    std::string list = "{";
    size_t next = 0;
    for (size_t m = 0; m < members.size(); ++m) {
      std::string group;
      for (int k = 0; k < members[m]; ++k) group += (k ? ", " : "") + values[next++];
      // Scalar members take their value bare, so `{1, 2, 3}` becomes `{{1, 2}, 3}`.
      list += (m ? ", " : "") + (members[m] > 1 ? "{" + group + "}" : group);
    }
    edits_.push_back({tokens_[open].begin, tokens_[close].end, list + "}"});
  }

  std::vector<Token> tokens_;
  // Struct name to each member's float count, in declaration order.
  std::map<std::string, std::vector<int>> structs_;
  std::vector<Edit> edits_;
  int depth_ = 0;
};

}  // namespace

std::string rewriteHlsl(const std::string& code) {
  std::vector<Edit> edits;
  try {
    edits = Rewriter(code).edits();
  } catch (const ParseError&) {
    // A ParseError from the scan leaves the text untouched.
    return code;  // the compiler reports what is wrong with the text
  }
  // Edits are applied from the highest begin offset down. Equal begins keep scan order, so the
  // later of two insertions at one offset ends up in front.
  std::stable_sort(edits.begin(), edits.end(),
                   [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
  std::string out = code;
  size_t limit = out.size();
  for (const Edit& e : edits) {
    // Where ranges overlap, the edit that starts later has already been applied, and the enclosing
    // one is dropped.
    if (e.end > limit) continue;  // overlaps an edit already made
    out.replace(e.begin, e.end - e.begin, e.text);
    limit = e.begin;
  }
  return out;
}

}  // namespace fx
