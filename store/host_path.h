// Turning a data name as the demo writes it ("tex\Stone.JPG": backslash separators, letter
// case as on the original's case-insensitive file system) into a path this host can open.
//
// Backslashes become '/'.  When that path does not exist as written, each component is
// matched against the entries of its folder ignoring ASCII letter case, the exact spelling
// first.  Not here: cache keys, which always use the name as given.
#pragma once

#include <string>

std::string hostPathOf(const std::string& name);
