// The C preprocessor in front of the effect-file front end: object and function macros,
// `#if` expressions, `#ifdef`, line continuation on any line ending, and `#include`, whose
// files come through a caller's reader (the effect framework knows no file system).  The
// output keeps the file's line structure and marks included text with `#line N "file"`
// lines, so later messages name the included file and its line.  It is glslang's own
// preprocessor, the one the HLSL compiler would run.
//
// Use:
//   fx::IncludeReader reader = [](const std::string& name, std::string* text) { ... };
//   std::string out, errors;
//   if (!fx::preprocessEffect(text, "shaders\\glow.fx", {{"QUALITY", "2"}}, reader, &out,
//                             &errors)) { /* errors name file and line */ }
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fx {

// Reads the file `name` (already resolved by includedName); false when there is none.
using IncludeReader = std::function<bool(const std::string& name, std::string* text)>;

// The name an `#include "file"` in `includer` refers to: `file` beside the including file,
// with either slash accepted and backslashes as separators, as the data store names files.
std::string includedName(const std::string& includer, const std::string& file);

bool preprocessEffect(std::string_view text, const std::string& fileName,
                      const std::vector<std::pair<std::string, std::string>>& macros,
                      const IncludeReader& reader, std::string* out, std::string* errors);

}  // namespace fx
