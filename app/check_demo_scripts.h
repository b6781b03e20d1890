// The developer's check behind `quill --check PATH`: compiles every scriplet of a demo without
// opening a window or running any script, and prints each compile error with its quoted line
// and caret to standard output.
//
// PATH is what the player takes (a packed file, or a demo description in a folder), or a folder,
// which means its "main.demo".  Returns the process exit code: 0 when every scriplet compiled,
// 1 when one did not or the description could not be read.
#pragma once

#include <string>

int checkDemoScripts(const std::string& path);
