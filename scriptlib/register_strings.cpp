// Registration of the script `string` type on a script engine (see register_strings.h).
#include "scriptlib/register_strings.h"

#include <angelscript.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "scriptlib/number_text.h"
#include "scriptlib/registration_tables.h"
#include "scriptlib/script_limits.h"

namespace {

// Literals become host strings up to their first zero byte; the constants live as long as
// the engine refers to them.
class LiteralFactory : public asIStringFactory {
 public:
  // Equal literals share one entry: the text is the key, the address of the stored copy is the
  // constant handed to the engine, and each call counts one more reference. An unordered_map
  // element keeps its address when later inserts rehash the map, so constants handed out earlier
  // stay valid.
  const void* GetStringConstant(const char* data, asUINT length) override {
    const std::string text(data, strnlen(data, length));
    auto [entry, inserted] = constants.try_emplace(text, text, 0);
    ++entry->second.second;
    return &entry->second.first;
  }

  // The entry is found by the constant's own text, and a constant this factory never handed out
  // gives asERROR. The entry goes only when its count reaches zero, so a literal handed out twice
  // survives one release.
  int ReleaseStringConstant(const void* constant) override {
    const auto* text = static_cast<const std::string*>(constant);
    auto entry = constants.find(*text);
    if (entry == constants.end()) return asERROR;
    if (--entry->second.second == 0) constants.erase(entry);
    return asSUCCESS;
  }

  // Either pointer may be null, so the engine can ask for the length first and then pass a buffer
  // of that size; no terminating zero is written.
  int GetRawStringData(const void* constant, char* data, asUINT* length) const override {
    const auto* text = static_cast<const std::string*>(constant);
    if (length) *length = static_cast<asUINT>(text->size());
    if (data) std::memcpy(data, text->data(), text->size());
    return asSUCCESS;
  }

 private:
  // text -> (the constant, the number of references the engine holds)
  std::unordered_map<std::string, std::pair<std::string, int>> constants;
};

LiteralFactory literalFactory;

// The engine supplies uninitialised memory of sizeof(std::string), so construction uses placement
// new and destruction calls the destructor without freeing anything.
void constructEmpty(std::string* self) { new (self) std::string(); }
void constructCopy(const std::string& other, std::string* self) { new (self) std::string(other); }
void destruct(std::string* self) { self->~basic_string(); }

std::string& assign(const std::string& other, std::string* self) { return *self = other; }
bool fits(size_t length) { return withinScriptLimit(length, kMaxStringLength, "a string length"); }

// When the combined length passes kMaxStringLength, the string stays as it was and
// withinScriptLimit has already raised the script exception.
std::string& append(const std::string& other, std::string* self) {
  if (fits(self->size() + other.size())) *self += other;
  return *self;
}
bool equals(const std::string& other, const std::string* self) { return *self == other; }
int compare(const std::string& other, const std::string* self) {
  const int order = self->compare(other);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
// Returns self followed by other. Past the limit it returns an empty string with the exception
// raised; for example, 40 MiB plus 30 MiB is 70 MiB, which is more than 64 MiB.
std::string concatenate(const std::string& other, const std::string* self) {
  return fits(self->size() + other.size()) ? *self + other : std::string();
}
asUINT length(const std::string* self) { return static_cast<asUINT>(self->size()); }
std::string& letter(int index, const std::string* self) { return letterOf(*self, index); }

// The four number conversions share one set of operators: `=`, `+=`, string + number and
// number + string.
template <class Number, std::string (*text)(Number)>
struct NumberOperators {
  static std::string& assignNumber(Number value, std::string* self) { return *self = text(value); }
  static std::string& appendNumber(Number value, std::string* self) {
    return append(text(value), self);
  }
  static std::string numberAfter(Number value, const std::string* self) {
    return concatenate(text(value), self);
  }
  // Swapping the arguments of concatenate puts the number's text first, which opAdd_r needs for
  // number + string; numberAfter keeps the string first for string + number.
  static std::string numberBefore(Number value, const std::string* self) {
    const std::string number = text(value);
    return concatenate(*self, &number);
  }

  // The declaration strings live until this function returns, which covers the registerMethods
  // call that reads their c_str pointers.
  static void registerOn(asIScriptEngine* engine, const std::string& type) {
    const std::string declarations[] = {
        "string &opAssign(" + type + ")", "string &opAddAssign(" + type + ")",
        "string opAdd(" + type + ") const", "string opAdd_r(" + type + ") const"};
    const ScriptFunction methods[] = {
        {declarations[0].c_str(), asFUNCTION(assignNumber)},
        {declarations[1].c_str(), asFUNCTION(appendNumber)},
        {declarations[2].c_str(), asFUNCTION(numberAfter)},
        {declarations[3].c_str(), asFUNCTION(numberBefore)},
    };
    registerMethods(engine, "string", methods);
  }
};

// textOfBits takes 32 bits while the template needs a uint64_t parameter; the cast keeps only the
// low 32 bits, so 0x100000001 gives the same text as 1.
std::string textOfBitsValue(uint64_t value) { return textOfBits(static_cast<uint32_t>(value)); }

}  // namespace

// Every call shares this string, so a reference returned earlier shows the letter of the latest
// call. For "abc", index 1 gives "b", while index 3 or -1 gives the empty string.
std::string& letterOf(const std::string& text, int index) {
  static std::string oneLetter;
  if (index >= 0 && static_cast<size_t>(index) < text.size()) {
    oneLetter.assign(1, text[static_cast<size_t>(index)]);
  } else {
    oneLetter.clear();
  }
  return oneLetter;
}

void registerStringType(asIScriptEngine* engine) {
  // Order matters here: the type must exist before its factory, behaviours and methods name it,
  // and `bits` must be a typedef before NumberOperators declares methods that take it. A failed
  // step is only reported, so the later steps still run.
  requireRegistered(engine->SetEngineProperty(asEP_ALLOW_UNSAFE_REFERENCES, true),
                    "references to value types");
  requireRegistered(engine->RegisterObjectType("string", sizeof(std::string),
                                               asOBJ_VALUE | asGetTypeTraits<std::string>()),
                    "string");
  requireRegistered(engine->RegisterStringFactory("string", &literalFactory), "string literals");
  requireRegistered(engine->RegisterTypedef("bits", "uint64"), "bits");

  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(constructEmpty)},
      {asBEHAVE_CONSTRUCT, "void f(const string &in)", asFUNCTION(constructCopy)},
      {asBEHAVE_DESTRUCT, "void f()", asFUNCTION(destruct)},
  };
  registerBehaviours(engine, "string", behaviours);
  const ScriptFunction methods[] = {
      {"string &opAssign(const string &in)", asFUNCTION(assign)},
      {"string &opAddAssign(const string &in)", asFUNCTION(append)},
      {"bool opEquals(const string &in) const", asFUNCTION(equals)},
      {"int opCmp(const string &in) const", asFUNCTION(compare)},
      {"string opAdd(const string &in) const", asFUNCTION(concatenate)},
      {"uint length() const", asFUNCTION(length)},
      {"string &letter(int) const", asFUNCTION(letter)},
  };
  registerMethods(engine, "string", methods);

  NumberOperators<double, textOfDouble>::registerOn(engine, "double");
  NumberOperators<int32_t, textOfInt>::registerOn(engine, "int");
  NumberOperators<uint32_t, textOfUint>::registerOn(engine, "uint");
  NumberOperators<uint64_t, textOfBitsValue>::registerOn(engine, "bits");
}
