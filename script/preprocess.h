// The line-based rewrite every scriplet goes through before the compiler sees it: the
// RW_ASSERT macro, `extern` / `import ` / `global ` statements (each yields an ExternVariable),
// `@function` references, and optional trace calls.  It is a substring matcher, not a
// tokenizer: the rules fire inside comments and string literals too.
//
// preprocessScript returns true on FAILURE.  On failure `source` is unchanged, one message is in
// `errorLog`, and records of lines before the bad one stay in `scriplet.externs`.
#pragma once

#include <string>

class ScriptManager;
struct Scriplet;

bool preprocessScript(std::string& source, const std::string& scripletName,
                      const ScriptManager& manager, Scriplet& scriplet, std::string& errorLog);
