// The container of mesh files: header, decompression, the two encodings and the object tree
// (see x_file_parser.h).
#include "platform/mesh/x_file_parser.h"

#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <cstring>

namespace xfile {
namespace {

// The fixed header that every file starts with: the four bytes "xof ", then the format at bytes 8
// to 11 and the float size at bytes 12 to 15.
constexpr size_t kHeaderSize = 16;
// A compressed body names its inflated size; anything beyond this is refused as a bomb.
constexpr size_t kMaxInflatedSize = size_t(1) << 30;
// Each compressed block inflates to at most this, and its history seeds the next block.
constexpr size_t kMszipBlock = 32768;

// The lexers return these kinds of token, and TreeReader switches on them. Error always comes with
// Lexer::problem set.
enum class Token { End, Name, String, Numbers, OpenBrace, CloseBrace, Guid, Template, Separator, Error };

// The text and binary encodings each implement this interface, so TreeReader reads the object tree
// the same way from either one.
class Lexer {
 public:
  virtual ~Lexer() = default;
  // Names and strings come back in `text`; numbers are appended to `numbers`.
  virtual Token next(std::string& text, std::vector<double>& numbers) = 0;
  // Where the last token was, for messages.
  virtual std::string where() const = 0;
  // TreeReader copies this into its own error and adds where() to it.
  std::string problem;  // set with Token::Error
};

// ---- text encoding --------------------------------------------------------------------------

class TextLexer final : public Lexer {
 public:
  // Holds only pointers into the caller's buffer, so the bytes must stay alive and unchanged while
  // it is used.
  TextLexer(const char* begin, const char* end) : p_(begin), end_(end) {}

  // Returns one token for each call. Commas and semicolons become Separator tokens, so list
  // punctuation carries no structure of its own.
  Token next(std::string& text, std::vector<double>& numbers) override {
    skipSpaceAndComments();
    if (p_ >= end_) return Token::End;
    const char c = *p_;
    switch (c) {
      case '{': ++p_; return Token::OpenBrace;
      case '}': ++p_; return Token::CloseBrace;
      case ',': case ';': ++p_; return Token::Separator;
      case '<': {
        // A GUID token is everything up to the next '>'. Its contents are thrown away, and any
        // newlines inside it are not counted in line_.
        const char* close = static_cast<const char*>(std::memchr(p_, '>', size_t(end_ - p_)));
        if (!close) return fail("unterminated <guid>");
        p_ = close + 1;
        return Token::Guid;
      }
      case '"': {
        // The string has no escapes: it ends at the next double quote.
        const char* close = static_cast<const char*>(std::memchr(p_ + 1, '"', size_t(end_ - p_ - 1)));
        if (!close) return fail("unterminated string");
        text.assign(p_ + 1, close);
        // Counts the newlines inside the string so that where() still reports the right line after
        // a multi-line string.
        for (const char* q = p_; q < close; ++q) line_ += *q == '\n';
        p_ = close + 1;
        return Token::String;
      }
      default: break;
    }
    if (isNumberStart(c)) {
      // std::from_chars does not accept a leading '+', so the '+' is skipped first. For example
      // "+2" parses as 2.
      const char* start = *p_ == '+' ? p_ + 1 : p_;
      double value = 0;
      const std::from_chars_result r = std::from_chars(start, end_, value);
      // A number is only accepted when no name character follows it. For example "3DS" stops after
      // the 3, so it is read below as the name "3DS". A lone "-" also fails to parse and becomes a
      // name, because '-' is a name character.
      if (r.ec == std::errc() && (r.ptr >= end_ || !isNameChar(*r.ptr))) {
        numbers.push_back(value);
        p_ = r.ptr;
        return Token::Numbers;
      }
    }
    if (isNameChar(c)) {
      const char* start = p_;
      while (p_ < end_ && isNameChar(*p_)) ++p_;
      text.assign(start, p_);
      // Only the exact word "template" starts a template. Every other name, keywords included,
      // comes back as Name.
      return text == "template" ? Token::Template : Token::Name;
    }
    return fail(std::string("unexpected character '") + c + "'");
  }

  // Only counts newlines, so this is the line of the position after the last token, not its start.
  std::string where() const override { return " at line " + std::to_string(line_); }

 private:
  static bool isNumberStart(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
  }
  static bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-' || c == '.';
  }

  // Skips NUL bytes along with whitespace. Both '#' and "//" start a comment that runs to the end
  // of the line, and the newline is left for the loop to count.
  void skipSpaceAndComments() {
    while (p_ < end_) {
      const char c = *p_;
      if (c == '\n') {
        ++line_;
        ++p_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\0') {
        ++p_;
      } else if (c == '#' || (c == '/' && p_ + 1 < end_ && p_[1] == '/')) {
        while (p_ < end_ && *p_ != '\n') ++p_;
      } else {
        return;
      }
    }
  }

  Token fail(std::string message) {
    problem = std::move(message);
    return Token::Error;
  }

  // p_ moves forward only. end_ is one past the last byte of the body.
  const char* p_;
  const char* end_;
  int line_ = 1;
};

// ---- binary encoding ------------------------------------------------------------------------

class BinaryLexer final : public Lexer {
 public:
  // doubles is true when the header's float size is "0064". It decides whether the values in float
  // lists are 8 or 4 bytes wide.
  BinaryLexer(const uint8_t* begin, const uint8_t* end, bool doubles)
      : begin_(begin), p_(begin), end_(end), doubles_(doubles) {}

  Token next(std::string& text, std::vector<double>& numbers) override {
    // Saved before any bytes are read, so where() points at the token's first byte even when the
    // token is truncated.
    tokenStart_ = p_;
    if (p_ == end_) return Token::End;
    uint16_t token = 0;
    if (!read(token)) return fail("truncated token");
    uint32_t count = 0;
    switch (token) {
      case 1:  // name
      case 2:  // string, followed by its own separator token
        // count comes from the file, so it is checked against the bytes that are left before the
        // text is copied.
        if (!read(count) || count > remaining()) return fail("truncated name");
        text.assign(reinterpret_cast<const char*>(p_), count);
        p_ += count;
        return token == 1 ? Token::Name : Token::String;
      case 3:  // integer
        if (!read(count)) return fail("truncated integer");
        // The unsigned 32-bit value is widened to double, which holds every such value exactly.
        numbers.push_back(count);
        return Token::Numbers;
      case 5:  // guid
        if (remaining() < 16) return fail("truncated guid");
        p_ += 16;
        return Token::Guid;
      case 6:  // integer list
        // Checks the whole list against the remaining bytes up front. Because of that, the reads
        // in the loop below cannot run short, and their results are not checked.
        if (!read(count) || count > remaining() / 4) return fail("truncated integer list");
        for (uint32_t i = 0; i < count; ++i) {
          uint32_t value = 0;
          read(value);
          numbers.push_back(value);
        }
        return Token::Numbers;
      case 7: {  // float list
        const size_t width = doubles_ ? 8 : 4;
        // Dividing instead of multiplying keeps the check from overflowing. For example count 3
        // with 8-byte values needs remaining() to be at least 24, and 24 / 8 is 3.
        if (!read(count) || count > remaining() / width) return fail("truncated float list");
        for (uint32_t i = 0; i < count; ++i) {
          if (doubles_) {
            double value = 0;
            read(value);
            numbers.push_back(value);
          } else {
            float value = 0;
            read(value);
            numbers.push_back(value);
          }
        }
        return Token::Numbers;
      }
      case 10: return Token::OpenBrace;
      case 11: return Token::CloseBrace;
      // All of these codes are passed on as plain Separator tokens; TreeReader does not tell them
      // apart.
      case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 19: case 20:
        return Token::Separator;
      case 31: return Token::Template;
      default:
        // Primitive type keywords only appear inside templates, which are read past.
        if (token >= 40 && token <= 53) return Token::Separator;
        return fail("unknown token " + std::to_string(token));
    }
  }

  std::string where() const override {
    // The offset is measured from the start of the body, and kHeaderSize is added to it.
    return " at byte " + std::to_string(kHeaderSize + size_t(tokenStart_ - begin_));
  }

 private:
  size_t remaining() const { return size_t(end_ - p_); }

  // Copies with memcpy, so the value may be unaligned. The bytes are taken in host byte order.
  template <class T>
  bool read(T& value) {
    if (remaining() < sizeof(T)) return false;
    std::memcpy(&value, p_, sizeof(T));
    p_ += sizeof(T);
    return true;
  }

  Token fail(std::string message) {
    problem = std::move(message);
    return Token::Error;
  }

  const uint8_t* begin_;
  const uint8_t* p_;
  const uint8_t* end_;
  // Stays null until the first call to next().
  const uint8_t* tokenStart_ = nullptr;
  bool doubles_;
};

// ---- the object tree ------------------------------------------------------------------------

class TreeReader {
 public:
  explicit TreeReader(Lexer& lexer) : lexer_(lexer) {}

  // Reads top-level data objects until End. Templates and separators between objects are skipped.
  // On failure the objects read so far stay in the vector.
  bool readFile(std::vector<DataObject>& objects) {
    // Numbers at the top level are collected here and dropped.
    std::vector<double> stray;
    for (;;) {
      std::string text;
      switch (lexer_.next(text, stray)) {
        case Token::End: return true;
        case Token::Template:
          if (!skipTemplate()) return false;
          break;
        case Token::Name:
          // The new object is filled in through back(). Only its own children vector grows while
          // it is read, so the reference stays valid.
          objects.emplace_back();
          objects.back().type = std::move(text);
          if (!readObject(objects.back(), 1)) return false;
          break;
        case Token::Separator: break;
        case Token::Error: return fail(lexer_.problem);
        default: return fail("expected a data object or a template");
      }
    }
  }

  std::string error;

 private:
  bool fail(const std::string& message) {
    error = message + lexer_.where();
    return false;
  }

  // Called after the word "template". It returns once the first '{' has been matched by its '}',
  // so nested braces inside the template are allowed.
  bool skipTemplate() {
    std::vector<double> ignored;
    int depth = 0;
    for (;;) {
      std::string text;
      switch (lexer_.next(text, ignored)) {
        case Token::OpenBrace: ++depth; break;
        case Token::CloseBrace:
          // depth starts at 0, so a '}' that comes before any '{' drives it to -1, and that is
          // reported as unbalanced.
          if (--depth == 0) return true;
          if (depth < 0) return fail("unbalanced '}' in a template");
          break;
        case Token::End: return fail("template not closed");
        case Token::Error: return fail(lexer_.problem);
        default: break;
      }
      // The numbers are cleared for each token, so a long template does not pile them up.
      ignored.clear();
    }
  }

  // After the type name: [name] '{' members '}'.
  bool readObject(DataObject& object, int depth) {
    // depth is 1 for a top-level object and grows by one for each nested object. This bounds the
    // recursion to kMaxDepth levels.
    if (depth > kMaxDepth) return fail("data objects nested too deeply");
    std::string text;
    // Numbers go straight into object.numbers, in file order, interleaved with nothing else.
    Token token = lexer_.next(text, object.numbers);
    if (token == Token::Name) {
      object.name = std::move(text);
      token = lexer_.next(text, object.numbers);
    }
    if (token == Token::Error) return fail(lexer_.problem);
    if (token != Token::OpenBrace) return fail("expected '{' after " + object.type);
    for (;;) {
      token = lexer_.next(text, object.numbers);
      switch (token) {
        case Token::CloseBrace: return true;
        // GUIDs and separators inside an object are not kept. Only numbers, strings, references
        // and children are.
        case Token::Numbers: case Token::Separator: case Token::Guid: break;
        case Token::String: object.strings.push_back(std::move(text)); break;
        case Token::OpenBrace:
          if (!readReference(object)) return false;
          break;
        case Token::Name:
          object.children.emplace_back();
          object.children.back().type = std::move(text);
          if (!readObject(object.children.back(), depth + 1)) return false;
          break;
        case Token::End: return fail("data object " + object.type + " not closed");
        case Token::Template: return fail("template inside a data object");
        case Token::Error: return fail(lexer_.problem);
      }
    }
  }

  // After '{' inside an object: name [guid] '}' (or a bare guid).
  bool readReference(DataObject& object) {
    // Reads up to the matching '}'. If there are several names, the last one wins.
    std::vector<double> ignored;
    std::string text, name;
    for (;;) {
      switch (lexer_.next(text, ignored)) {
        case Token::Name: name = std::move(text); break;
        case Token::Guid: case Token::Separator: break;
        case Token::CloseBrace:
          // A reference that holds only a GUID stores an empty name.
          object.references.push_back(std::move(name));
          return true;
        case Token::Error: return fail(lexer_.problem);
        default: return fail("malformed reference in " + object.type);
      }
    }
  }

  Lexer& lexer_;
};

// ---- compression ----------------------------------------------------------------------------

// Blocks of: inflated size (16 bits), compressed size including "CK" (16 bits), "CK", a raw
// deflate stream whose history is the previous block's output.
bool inflateMszip(const uint8_t* p, const uint8_t* end, std::vector<uint8_t>& out,
                  std::string& error) {
  uint32_t declared = 0;
  if (end - p < 4) {
    error = "compressed body too short";
    return false;
  }
  std::memcpy(&declared, p, 4);
  p += 4;
  // The declared size counts the 16-byte header. For example 1016 means a 1000-byte body, and a
  // value under 16 is taken as 0.
  const size_t expected = declared >= kHeaderSize ? declared - kHeaderSize : 0;
  if (expected > kMaxInflatedSize) {
    error = "compressed body claims " + std::to_string(declared) + " bytes";
    return false;
  }
  // The declared size is only used to reserve memory. Blocks are not checked against it.
  out.reserve(expected);
  while (p < end) {
    uint16_t inflatedSize = 0, compressedSize = 0;
    if (end - p < 6) {
      error = "truncated compressed block header";
      return false;
    }
    std::memcpy(&inflatedSize, p, 2);
    std::memcpy(&compressedSize, p + 2, 2);
    // compressedSize counts the "CK" marker too, so it must be at least 2 and fit in the bytes
    // after the size fields.
    if (p[4] != 'C' || p[5] != 'K' || compressedSize < 2 || end - (p + 4) < compressedSize ||
        inflatedSize > kMszipBlock || out.size() + inflatedSize > kMaxInflatedSize) {
      error = "malformed compressed block";
      return false;
    }
    z_stream stream{};
    // A window value of -15 makes zlib expect raw deflate data with no zlib header or checksum.
    if (inflateInit2(&stream, -15) != Z_OK) {
      error = "cannot start decompression";
      return false;
    }
    // Up to the last 32768 bytes of output become the dictionary, so a block can refer back into
    // earlier blocks.
    const size_t history = std::min(out.size(), kMszipBlock);
    if (history > 0)
      inflateSetDictionary(&stream, out.data() + out.size() - history, uInt(history));
    const size_t start = out.size();
    out.resize(start + inflatedSize);
    stream.next_in = const_cast<Bytef*>(p + 6);
    stream.avail_in = uInt(compressedSize - 2);
    stream.next_out = out.data() + start;
    stream.avail_out = inflatedSize;
    // Z_FINISH inflates the whole block in one call into space that is already sized.
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    // A block must end its deflate stream and fill exactly inflatedSize bytes. If it inflates to
    // less, that is an error.
    if (result != Z_STREAM_END || stream.avail_out != 0) {
      error = "corrupt compressed block";
      return false;
    }
    // The 4 skips the two size fields. compressedSize already covers "CK" and the deflate data.
    p += 4 + compressedSize;
  }
  return true;
}

}  // namespace

// Appends to objects rather than clearing it. error is only written when parsing fails.
bool parse(const void* data, size_t size, std::vector<DataObject>& objects, std::string& error) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  if (!data || size < kHeaderSize || std::memcmp(bytes, "xof ", 4) != 0) {
    error = "not a mesh file (no \"xof \" header)";
    return false;
  }
  // Bytes 4 to 7 of the header are not checked.
  const std::string format(reinterpret_cast<const char*>(bytes) + 8, 4);
  const std::string floatSize(reinterpret_cast<const char*>(bytes) + 12, 4);
  if (floatSize != "0032" && floatSize != "0064") {
    error = "unknown float size \"" + floatSize + "\"";
    return false;
  }
  // "tzip" is compressed text and "bzip" is compressed binary. "txt " and "bin " are not
  // compressed.
  const bool compressed = format == "tzip" || format == "bzip";
  const bool binary = format == "bin " || format == "bzip";
  if (!compressed && !binary && format != "txt ") {
    error = "unknown format \"" + format + "\"";
    return false;
  }
  const uint8_t* body = bytes + kHeaderSize;
  const uint8_t* end = bytes + size;
  std::vector<uint8_t> inflated;
  if (compressed) {
    if (!inflateMszip(body, end, inflated, error)) return false;
    // From here on the lexers read from inflated, so it must outlive them.
    body = inflated.data();
    end = inflated.data() + inflated.size();
  }
  TextLexer text(reinterpret_cast<const char*>(body), reinterpret_cast<const char*>(end));
  BinaryLexer binaryLexer(body, end, floatSize == "0064");
  // Both lexers are built over the same body, but only the one the header chose is used.
  Lexer& lexer = binary ? static_cast<Lexer&>(binaryLexer) : static_cast<Lexer&>(text);
  TreeReader reader(lexer);
  if (!reader.readFile(objects)) {
    error = reader.error;
    return false;
  }
  return true;
}

}  // namespace xfile
