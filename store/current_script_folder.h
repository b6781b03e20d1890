// `currentScriptFolder`: the folder (with its trailing backslash) of the scriplet whose entry
// point is running, when that scriplet's name contains a backslash; empty at start and
// outside entry-point calls.  The script host sets it around each entry-point call; both data
// stores put it in front of the names they cache, so a scriplet's relative names resolve
// beside it.
#pragma once

#include <string>

extern std::string currentScriptFolder;
