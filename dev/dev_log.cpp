#include "dev/dev_log.h"

#include <cstdio>

#include "core/diagnostics.h"

void DevLog::add(const std::string& line) {
  std::fprintf(stderr, "dev: %s\n", line.c_str());
  std::fflush(stderr);
  keep(line);
}

void DevLog::keep(const std::string& line) {
  lines_.push_back(line);
  while (lines_.size() > kKept) lines_.pop_front();
}

DevLog& devLog() {
  static auto& log = *new DevLog;
  return log;
}

void listenToDiagnostics() {
  diagnosticListener = [](const Diagnostic& diagnostic) {
    std::string text = formatDiagnostic(diagnostic);
    // The first line only: the quote and caret belong to the error panel.
    text.resize(std::min(text.size(), text.find('\n')));
    devLog().keep(text);
  };
}
