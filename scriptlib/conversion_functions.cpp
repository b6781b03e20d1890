// Conversions between numbers and strings, string length and substrings, and the loading of
// a text file of the data store into a string.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "scriptlib/register_global_functions.h"
#include "scriptlib/registration_tables.h"
#include "scriptlib/script_text_file.h"

namespace {

// Truncation toward zero. NaN and values beyond the int range have no such integer; they give
// INT_MIN, the processor's "integer indefinite" the original conversion produced.
int floatToInt(const float& x) {
  if (!(x > -2147483904.0f && x < 2147483648.0f)) return INT_MIN;
  return static_cast<int>(x);
}

float intToFloat(const int& x) { return static_cast<float>(x); }

void intToChar(int code, std::string& out) {
  const char byte = static_cast<char>(code & 0xFF);
  out = byte == 0 ? std::string() : std::string(1, byte);
}

template <class T>
void printTo(std::string& out, const char* format, T value) {
  char text[512];
  const int length = std::snprintf(text, sizeof text, format, value);
  out.assign(text, length > 0 ? std::min<size_t>(static_cast<size_t>(length), sizeof text - 1)
                              : 0);
}

void intToString(int value, std::string& out) { printTo(out, "%d", value); }
void intToStringAsHex(int value, std::string& out) {
  printTo(out, "%X", static_cast<unsigned>(value));
}

void intToStringAsBinary(int value, std::string& out) {
  const auto bits = static_cast<uint32_t>(value);
  out.assign(32, '0');
  for (int i = 0; i < 32; ++i) {
    if (bits & (1u << (31 - i))) out[static_cast<size_t>(i)] = '1';
  }
}

void floatToString(float value, std::string& out) {
  printTo(out, "%lf", static_cast<double>(value));
}

int strlenScript(const std::string& s) { return static_cast<int>(s.size()); }

// A start outside the string gives the empty string; a negative count takes the rest.
void substr(const std::string& s, int start, int count, std::string& out) {
  if (start < 0 || static_cast<size_t>(start) >= s.size()) {
    out.clear();
    return;
  }
  out = s.substr(static_cast<size_t>(start),
                 count < 0 ? std::string::npos : static_cast<size_t>(count));
}

void loadStringFromFile(const std::string& name, std::string& out) {
  RwTextHandle text;
  if (loadScriptText(name, text)) out = text.get();
}

}  // namespace

void registerConversionFunctions(asIScriptEngine* engine) {
  const ScriptFunction functions[] = {
      {"int floatToInt(const float &in)", asFUNCTION(floatToInt)},
      {"float intToFloat(const int &in)", asFUNCTION(intToFloat)},
      {"void intToChar(int, string &inout)", asFUNCTION(intToChar)},
      {"void intToString(int, string &inout)", asFUNCTION(intToString)},
      {"void intToStringAsHex(int, string &inout)", asFUNCTION(intToStringAsHex)},
      {"void intToStringAsBinary(int, string &inout)", asFUNCTION(intToStringAsBinary)},
      {"void floatToString(float, string &inout)", asFUNCTION(floatToString)},
      {"int strlen(const string &in)", asFUNCTION(strlenScript)},
      {"void substr(const string &in, int, int, string &inout)", asFUNCTION(substr)},
      {"void loadStringFromFile(const string &in, string &inout)",
       asFUNCTION(loadStringFromFile)},
  };
  registerFunctions(engine, functions);
}
