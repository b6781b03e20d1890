// A demo is content from strangers: in folder mode every file it reads or writes stays inside
// the demo's folder (the current directory while it plays).  These are the two rules, for the
// folder store's reads and for the files scripts write.
//
//   readable("tex\\stone.png")   -> "tex/stone.png" (backslashes and letter case resolved)
//   readable("/etc/passwd")      -> ""  (absolute)
//   readable("../../etc/hosts")  -> ""  (leaves the folder)
//   readable("link-to-outside")  -> ""  (a symbolic link whose target lies outside)
//   writable("out\\frame.dds")   -> "out/frame.dds";  writable("../x") -> ""
//
// A refused name reads as a missing file; refuseDemoPath() tells the maker once per name.
#pragma once

#include <string>

// The host path of a file the demo may read, or empty when it lies outside the folder.
std::string readableDemoPath(const std::string& name);

// The host path of a file a script may write, or empty when the name is absolute, has a ".."
// component, or its folder lies outside (through a symbolic link).
std::string writableDemoPath(const std::string& name);

// One warning per refused name: "NAME: warning: <what> refused: the name leaves the demo's folder".
void refuseDemoPath(const std::string& name, const std::string& what);
