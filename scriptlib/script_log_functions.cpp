// logPrint and its formatted variants: text to the debugger output (standard error here), no
// line break added, at most 1,023 characters per call.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/shell/debug_output.h"
#include "scriptlib/math_types.h"
#include "scriptlib/register_global_functions.h"
#include "scriptlib/registration_tables.h"

namespace {

constexpr size_t kLogLimit = 1023;

// vsnprintf writes at most kLogLimit characters plus the terminating zero and cuts longer output
// off, so a 2,000-character text shows only its first 1,023 characters.
void writeLimited(const char* format, ...) {
  char text[kLogLimit + 1];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  OutputDebugStringA(text);
}

// Passing the text as the argument of "%s" keeps percent signs in script text from being read as
// conversions.
void logPrint(const std::string& text) { writeLimited("%s", text.c_str()); }

void logPrint1f(const std::string& text, const float& value) {
  // The float is promoted to double in the variadic call, which is what %f reads.
  writeLimited("%s %f", text.c_str(), value);
}

void logPrint1v(const std::string& text, const vector3& v) {
  writeLimited("%s %f %f %f", text.c_str(), v.x, v.y, v.z);
}

void logPrint1m(const std::string& text, const matrix4& m) {
  // Prints the text, then the matrix one row per line, from _11 to _44.
  writeLimited("%s\n%f %f %f %f\n%f %f %f %f\n%f %f %f %f\n%f %f %f %f", text.c_str(), m._11,
               m._12, m._13, m._14, m._21, m._22, m._23, m._24, m._31, m._32, m._33, m._34,
               m._41, m._42, m._43, m._44);
}

}  // namespace

void registerLogFunctions(asIScriptEngine* engine) {
  const ScriptFunction functions[] = {
      {"void logPrint(const string &in)", asFUNCTION(logPrint)},
      {"void logPrint1f(const string &in, const float &in)", asFUNCTION(logPrint1f)},
      {"void logPrint1v(const string &in, const vector3 &in)", asFUNCTION(logPrint1v)},
      {"void logPrint1m(const string &in, const matrix4 &in)", asFUNCTION(logPrint1m)},
  };
  registerFunctions(engine, functions);
}
