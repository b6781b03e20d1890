// Compiler messages with the offending source line quoted under them.
#include "script/log_parse_error.h"

#include <angelscript.h>

#include <cstdio>

// The whole message is kept even when nothing is quoted. A source line and caret are appended only
// when the text begins with "section (row, column)" and the row is at least 1.
void LogParseError::write(const std::string& text) {
  buffer_ = text;
  int row = 0;
  int column = 0;
  if (std::sscanf(text.c_str(), "section (%d, %d)", &row, &column) != 2 || row < 1) return;

  size_t lineStart = 0;
  // Skips row - 1 line feeds. For row 3 the quoted line starts just after the second '\n'.
  for (int lineFeeds = 0; lineFeeds < row - 1; ++lineFeeds) {
    const size_t lineFeed = source_.find('\n', lineStart);
    if (lineFeed == std::string::npos) return;  // the row lies beyond the source
    lineStart = lineFeed + 1;
  }
  size_t lineEnd = source_.find('\n', lineStart);
  if (lineEnd == std::string::npos) {
    lineEnd = source_.size();
  } else if (lineEnd > lineStart && source_[lineEnd - 1] == '\r') {
    --lineEnd;  // only a carriage return is part of the line break, never a character of the line
  }
  buffer_ += source_.substr(lineStart, lineEnd - lineStart);
  buffer_ += "\r\n";
  // Columns count from 1, so column 5 puts four spaces before the caret and column 0 or 1 puts
  // none.
  if (column > 1) buffer_.append(static_cast<size_t>(column - 1), ' ');
  buffer_ += "^\r\n";
}

void LogParseError::onMessage(const asSMessageInfo* message, void* sink) {
  LogParseError& log = *static_cast<LogParseError*>(sink);
  const bool isError = message->type == asMSGTYPE_ERROR;
  // A held error is replaced only by a later error. Warnings and info lines after it are dropped.
  if (log.holdsError_ && !isError) return;
  log.holdsError_ = isError;
  const char* kind = message->type == asMSGTYPE_ERROR     ? "Error"
                     : message->type == asMSGTYPE_WARNING ? "Warning"
                                                          : "Info";
  log.row_ = message->row;
  log.column_ = message->col;
  log.message_ = message->message ? message->message : "";
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, " (%d, %d) : %s : ", message->row, message->col, kind);
  log.write(std::string(message->section ? message->section : "") +
                                           prefix + message->message + "\n");
}

void LogParseError::attach(asIScriptEngine* engine) {
  // This object is the callback's sink, so it must outlive the attachment until detach().
  engine->SetMessageCallback(asFUNCTION(onMessage), this, asCALL_CDECL);
}

void LogParseError::detach(asIScriptEngine* engine) { engine->ClearMessageCallback(); }
