// Where a file that a script writes may go: scripts come from strangers, so their output stays
// under the current directory.
#pragma once

#include <string>

// The host path for a script's file name (backslashes or slashes as separators), or empty
// when the name is absolute (a leading separator or a drive letter) or has a ".." component.
std::string scriptOutputPath(const std::string& name);
