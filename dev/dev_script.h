// The command file of `quill --dev --dev-script FILE`: what a person would do at the keyboard
// and in an editor, at given moments, so the authoring mode runs headless in tests.  One
// command a line, `at SECONDS COMMAND ...`; blank lines and lines starting with '#' are skipped.
// SECONDS count on the frame clock from the first frame, whatever seeks and pauses do to the
// demo time.  File names start where quill was started (the demo's files are then
// "demos/NAME/..."), like the command file's own name.
//
//   at 1.0 seek 12.5          at 1.0 pause        at 1.0 resume       at 1.0 speed 2
//   at 1.0 loop 4 6           at 1.0 key space    (a transport key: see dev_keys.h)
//   at 1.0 touch scenes/a.scr at 1.0 write scenes/a.scr TEXT  (\n in TEXT is a line break)
//   at 1.0 copy new.png demo/tex/a.png     at 1.0 capture out.png  (the frame presented next)
//   at 1.0 time               (prints "dev-script: demo time T" on standard output, and
//                             ", music M" with the music's position while there is music)
//   at 1.0 quit
#pragma once

#include <string>
#include <vector>

struct DevCommand {
  enum class Kind { seek, pause, resume, speed, loop, key, touch, write, copy, capture, time, quit };
  double at = 0.0;
  Kind kind = Kind::quit;
  double first = 0.0;   // seek, speed, loop start
  double second = 0.0;  // loop end
  std::string text;     // key name, file name
  std::string content;  // write: the text; copy: the destination
  int line = 0;
};

struct DevScript {
  std::vector<DevCommand> commands;  // in file order; times must not go back
  std::string error;                 // "FILE:LINE: ..." when the file cannot be used
};

DevScript parseDevScript(const std::string& text, const std::string& fileName);
