// Messages to the demo maker about their demo's content, in the form editors jump to:
//
//   scenes/cube.scr:71:9: error: 'paintWhit' is not a function of this scriplet
//       fill(@paintWhit);
//           ^
//
// reportDiagnostic prints each distinct message once on standard error (the system's own texts
// and message boxes are unchanged; these come beside them).  `quill --check` sets
// collectedDiagnostics so that the whole demo's findings are gathered and printed together.
// A file may be empty (the message is about the whole demo), a line 0 (about the whole file),
// a column 0 (about the whole line).
#pragma once

#include <string>
#include <vector>

enum class Severity { error, warning, note };

struct Diagnostic {
  Severity severity = Severity::error;
  std::string file;
  int line = 0;
  int column = 0;
  std::string text;
  std::string quote;  // the source line the message is about, with a caret line under it
};

// "file:line:column: error: text", followed by the quote's lines.
std::string formatDiagnostic(const Diagnostic& diagnostic);

// Prints (or collects) the message unless the same message was reported before.
void reportDiagnostic(const Diagnostic& diagnostic);

// How many distinct errors were printed so far (collected ones are not counted).
size_t printedErrorCount();

// The source line `line` (1-based) of `text` and a caret under `column`, or nothing when the
// text has no such line.
std::string quoteSourceLine(const std::string& text, int line, int column);

// When set, reportDiagnostic appends here instead of printing.
extern std::vector<Diagnostic>* collectedDiagnostics;

// When set, told of every message reportDiagnostic prints (the authoring mode's on-screen log).
extern void (*diagnosticListener)(const Diagnostic& diagnostic);
