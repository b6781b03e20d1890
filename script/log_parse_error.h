// The compiler's message sink for one compilation: keeps the last message, and when the message
// names a row and column of the compiled text, quotes that source line with a caret under the
// column.  A row beyond the end of the text quotes nothing.
//
// The installed compiler follows an error with informational lines (the candidates of a call, for
// example); those do not replace the error they explain.
//
// Usage: LogParseError log(preprocessedSource); module->Build() with log.attach(engine) in
// effect; afterwards log.text() is the last message (with its quote).
#pragma once

#include <string>

class asIScriptEngine;
struct asSMessageInfo;

class LogParseError {
 public:
  explicit LogParseError(const std::string& source) : source_(source) {}

  // One compiler message in the library's "%s (%d, %d) : %s : %s\n" layout.
  void write(const std::string& text);

  // Routes the engine's compiler messages to write() until detach().
  void attach(asIScriptEngine* engine);
  static void detach(asIScriptEngine* engine);

  const std::string& text() const { return buffer_; }
  // The held message's position in the compiled text (0 when it names none) and its own words.
  int row() const { return row_; }
  int column() const { return column_; }
  const std::string& message() const { return message_; }

 private:
  static void onMessage(const asSMessageInfo* message, void* sink);

  const std::string& source_;
  std::string buffer_;
  std::string message_;
  int row_ = 0;
  int column_ = 0;
  bool holdsError_ = false;
};
