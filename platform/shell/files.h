// File names as the demos wrote them: backslash separators and any letter case, since they
// were made on a case-insensitive file system.  Stands in for SetCurrentDirectoryA and
// resolves names before opening.
//
// Use: `FILE* f = shell::openFile("Data\\Tex\\Logo.PNG", "rb");` finds data/tex/logo.png when
// that is the only spelling on disk.
#pragma once

#include <cstdio>
#include <string>

namespace shell {

// Backslashes become '/', then each component that does not exist as spelled is matched
// case-insensitively in its folder (the first match in name order wins).  Returns the
// translated name unchanged in the parts that match nothing, so that opening it fails.
std::string resolvePath(const std::string& name);

std::FILE* openFile(const std::string& name, const char* mode);

// Non-zero on success, like the original.
int SetCurrentDirectoryA(const char* path);

}  // namespace shell

using shell::SetCurrentDirectoryA;
