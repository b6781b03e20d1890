// The scriplet preprocessor: each source line goes through the assertion rewrite, the
// import/extern statement, the function-reference expansion and the trace instrumentation, in
// that order, and the results are joined into the text the compiler sees.
#include "script/preprocess.h"

#include <cstdlib>
#include <string_view>

#include "core/diagnostics.h"
#include "script/script_manager.h"

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool isIdentifierLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// A signed decimal number with leading white space skipped; 0 when no digits follow.  Values
// beyond 32 bits wrap, as a C library's "%d" does.
int32_t readDecimal(const std::string& text) {
  return static_cast<int32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

void rewriteAssertion(std::string& line, const std::string& scripletName, int lineNumber) {
  static constexpr std::string_view kMacro = "RW_ASSERT(";
  const size_t macro = line.find(kMacro);
  if (macro == std::string::npos || macro == 0 || line[macro - 1] == '/') return;
  const size_t argumentsStart = macro + kMacro.size();
  // Only a ")" behind the macro can close it; one before it would give a negative length.
  size_t argumentsEnd = line.rfind(')');
  if (argumentsEnd == std::string::npos || argumentsEnd < argumentsStart) argumentsEnd = line.size();
  line = "testDebug(" + line.substr(argumentsStart, argumentsEnd - argumentsStart) + ",\"" +
         scripletName + "\"," + std::to_string(lineNumber) + ");\r\n";
}

bool isHostSyncedType(const std::string& type) {
  return type == "float" || type == "vector3" || type == "color" || type == "string";
}

std::string defaultExternValue(const std::string& type) {
  if (type == "vector3") return "0 0 0";
  if (type == "color") return "0 0 0 0";
  if (type == "string") return "";
  return "0";
}

// Fills the enum items of `record` from its value text and leaves the last label as the value.
// False when an item has no ":".
bool parseEnumItems(ExternVariable& record) {
  const std::string list = record.value;
  std::string lastLabel;
  size_t itemStart = 0;
  while (true) {
    const size_t comma = list.find(',', itemStart);
    const std::string item =
        list.substr(itemStart, comma == std::string::npos ? std::string::npos : comma - itemStart);
    const size_t colon = item.find(':');
    if (colon == std::string::npos) return false;
    lastLabel = item.substr(0, colon);
    record.enumItems[lastLabel] = readDecimal(item.substr(colon + 1));
    if (comma == std::string::npos) break;
    itemStart = comma + 1;
  }
  record.value = lastLabel;
  return true;
}

// An extern statement (the text after "extern ") becomes a plain declaration and a record.
// Returns the error text, or nothing on success.
std::string_view rewriteExtern(std::string& line, bool imported, Scriplet& scriplet,
                               bool& unsyncedExtern) {
  std::string statement = line.substr(7);
  const size_t semicolon = statement.find(';');
  if (semicolon == std::string::npos) {
    return "Syntax error on extern statement.  Missing semicolon";
  }
  statement.resize(semicolon);

  ExternVariable record;
  record.imported = imported;
  if (startsWith(statement, "global ")) {
    statement.erase(0, 7);
    record.global = true;
  }
  const size_t equals = statement.find('=');
  const std::string declaration = statement.substr(0, equals);
  const size_t blank = declaration.find(' ');
  if (blank == std::string::npos || blank + 1 >= declaration.size()) {
    return "Syntax error on extern statement.  No type/name";
  }
  record.type = declaration.substr(0, blank);
  record.name = declaration.substr(blank + 1);
  if (record.name.back() == ' ') record.name.pop_back();

  if (equals != std::string::npos) {
    record.value = statement.substr(equals + 1);
    if (!record.value.empty() && record.value.front() == ' ') record.value.erase(0, 1);
  } else {
    record.value = defaultExternValue(record.type);
  }
  if (!record.value.empty() && record.value.back() == 'f') record.value.pop_back();
  record.isVector = record.type == "vector3";

  if (record.type == "enum") {
    if (!parseEnumItems(record)) return "Syntax error in extern enum statement";
    line = "int " + record.name + ";";
  } else if (isHostSyncedType(record.type)) {
    line = declaration + ";";
  } else {
    // The host never writes a variable of this type, so the script's initialiser is the only
    // value it can have: it stays in the declaration.
    line = statement + ";";
    unsyncedExtern = true;
  }
  scriplet.externs.push_back(std::move(record));
  return {};
}

void reportUnsyncedExtern(const Scriplet& scriplet, int lineNumber) {
  const ExternVariable& record = scriplet.externs.back();
  Diagnostic diagnostic;
  diagnostic.severity = Severity::warning;
  diagnostic.file = scriplet.fileName;
  diagnostic.line = lineNumber;
  diagnostic.text = "extern type '" + record.type + "' of '" + record.name +
                    "' is not one the demo description can set (float, vector3, color, string, "
                    "enum); it is a plain global with the script's own initialiser";
  diagnostic.quote = quoteSourceLine(scriplet.fileText, lineNumber, 0);
  reportDiagnostic(diagnostic);
}

void expandFunctionReference(std::string& line, const std::string& scripletName,
                             int lineNumber, Scriplet& scriplet) {
  const size_t at = line.find('@');
  if (at == std::string::npos) return;
  size_t end = at + 1;
  while (end < line.size() && isIdentifierLetter(line[end])) ++end;
  const std::string identifier = line.substr(at + 1, end - at - 1);
  scriplet.functionReferences.push_back({identifier, lineNumber, static_cast<int>(at) + 1});

  std::string escapedName = scripletName;
  const size_t backslash = escapedName.find('\\');
  if (backslash != std::string::npos) escapedName.insert(backslash, 1, '\\');

  line.replace(at, end - at, "\"" + escapedName + "\",\"" + identifier + "\"");
}

// The line break at the end of `line` ("\r\n" or "\n"), or nothing for a last line without one.
size_t lineBreakLength(const std::string& line) {
  if (line.empty() || line.back() != '\n') return 0;
  return line.size() >= 2 && line[line.size() - 2] == '\r' ? 2 : 1;
}

void instrumentTrace(std::string& line, const std::string& scripletName, int lineNumber,
                     int& depth) {
  if (line.find('}') != std::string::npos) {
    --depth;
    if (depth == 0) line.insert(0, "traceScriptEnd();  ");
  }
  if (depth != 0) line.insert(0, "traceScript(" + std::to_string(lineNumber) + ");  ");
  if (line.find('{') != std::string::npos) {
    if (depth == 0) {
      // Only the line break goes: a line ending in a bare line feed keeps its last character.
      line.resize(line.size() - lineBreakLength(line));
      line += "traceScriptInit(\"" + scripletName + "\");\n";
    }
    ++depth;
  }
}

}  // namespace

bool preprocessScript(std::string& source, const std::string& scripletName,
                      const ScriptManager& manager, Scriplet& scriplet, std::string& errorLog) {
  std::string output;
  output.reserve(source.size() + source.size() / 4);
  int traceDepth = 0;
  int lineNumber = 1;
  int outputRow = 1;
  int outputColumn = 0;
  size_t lineStart = 0;
  while (true) {
    const size_t lineFeed = source.find('\n', lineStart);
    const size_t lineEnd = lineFeed == std::string::npos ? source.size() : lineFeed + 1;
    std::string line = source.substr(lineStart, lineEnd - lineStart);
    const std::string fileLine = line.substr(0, line.size() - lineBreakLength(line));

    if (manager.assertsEnabled) rewriteAssertion(line, scripletName, lineNumber);

    bool imported = false;
    if (startsWith(line, "import ")) {
      line.erase(0, 7);
      imported = true;
    }
    if (startsWith(line, "extern ")) {
      bool unsyncedExtern = false;
      const std::string_view error = rewriteExtern(line, imported, scriplet, unsyncedExtern);
      if (unsyncedExtern) reportUnsyncedExtern(scriplet, lineNumber);
      if (!error.empty()) {
        errorLog += error;
        scriplet.failedLine = lineNumber;
        return true;
      }
    }

    expandFunctionReference(line, scripletName, lineNumber, scriplet);
    if (manager.traceEnabled) instrumentTrace(line, scripletName, lineNumber, traceDepth);

    // Most rewrites only put text in front of the file's; the others keep no column of it.
    const size_t shift = fileLine.empty() ? 0 : line.find(fileLine);
    scriplet.sourceMap.add(outputRow, outputColumn, lineNumber,
                           shift == std::string::npos ? 0 : static_cast<int>(shift));
    for (const char c : line) {
      if (c == '\n') {
        ++outputRow;
        outputColumn = 0;
      } else {
        ++outputColumn;
      }
    }
    output += line;
    if (lineFeed == std::string::npos) break;
    lineStart = lineEnd;
    ++lineNumber;
  }
  source = std::move(output);
  return !errorLog.empty();
}
