// The last messages the demo maker was shown (diagnostics and the authoring mode's own lines),
// for the overlay; the oldest go once there are more than it keeps.
//
//   devLog().add("reloaded scenes/intro.scr");
//   for (const std::string& line : devLog().lines()) ...
#pragma once

#include <deque>
#include <string>

class DevLog {
 public:
  static constexpr size_t kKept = 6;
  // Also printed on standard error, prefixed "dev: ".
  void add(const std::string& line);
  // Kept without printing: the message was printed already.
  void keep(const std::string& line);
  const std::deque<std::string>& lines() const { return lines_; }

 private:
  std::deque<std::string> lines_;
};

DevLog& devLog();

// Sends every diagnostic the player prints to devLog() as well.
void listenToDiagnostics();
