// Diagnostics for the demo maker (see diagnostics.h).
#include "core/diagnostics.h"

#include <cstdio>
#include <set>

std::vector<Diagnostic>* collectedDiagnostics = nullptr;
void (*diagnosticListener)(const Diagnostic& diagnostic) = nullptr;

namespace {

// Counts only errors that passed the duplicate check and were printed; collected diagnostics never
// reach the increment.
size_t errorsPrinted = 0;

const char* severityName(Severity severity) {
  switch (severity) {
    case Severity::error:
      return "error";
    case Severity::warning:
      return "warning";
    case Severity::note:
      return "note";
  }
  // Reached only for a value outside the three enumerators, such as a cast integer; such a message
  // reads as an error.
  return "error";
}

}  // namespace

std::string formatDiagnostic(const Diagnostic& diagnostic) {
  std::string text = diagnostic.file.empty() ? std::string("demo") : diagnostic.file;
  if (diagnostic.line > 0) {
    text += ":" + std::to_string(diagnostic.line);
    if (diagnostic.column > 0) text += ":" + std::to_string(diagnostic.column);
  }
  text += ": ";
  text += severityName(diagnostic.severity);
  text += ": " + diagnostic.text + "\n" + diagnostic.quote;
  return text;
}

void reportDiagnostic(const Diagnostic& diagnostic) {
  // A message about a script fault repeats every frame; the maker needs it once.
  static std::set<std::string> reported;
  std::string text = formatDiagnostic(diagnostic);
  // In collection mode duplicates are found by comparing formatted text against everything
  // collected so far, and the static set is not touched, so a collected message can still print
  // later.
  if (collectedDiagnostics) {
    for (const Diagnostic& collected : *collectedDiagnostics) {
      if (formatDiagnostic(collected) == text) return;
    }
    collectedDiagnostics->push_back(diagnostic);
    return;
  }
  if (!reported.insert(text).second) return;
  if (diagnostic.severity == Severity::error) ++errorsPrinted;
  // The listener sees only messages that survived the duplicate check, and it is told before the
  // text reaches standard error.
  if (diagnosticListener) diagnosticListener(diagnostic);
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

std::string quoteSourceLine(const std::string& text, int line, int column) {
  if (line < 1) return {};
  size_t start = 0;
  for (int row = 1; row < line; ++row) {
    const size_t lineFeed = text.find('\n', start);
    if (lineFeed == std::string::npos) return {};
    start = lineFeed + 1;
  }
  // A text ending in a line feed has no line after it, so asking for that line quotes nothing.
  if (start >= text.size()) return {};
  size_t end = text.find('\n', start);
  if (end == std::string::npos) end = text.size();
  // Drops the carriage return of CRLF files so it is not printed inside the quote.
  if (end > start && text[end - 1] == '\r') --end;
  std::string quote = "    " + text.substr(start, end - start) + "\n";
  // The caret gets the same four-space indent plus column - 1 spaces: column 9 puts it after 12
  // spaces.
  if (column > 0) quote += "    " + std::string(static_cast<size_t>(column - 1), ' ') + "^\n";
  return quote;
}

size_t printedErrorCount() { return errorsPrinted; }
