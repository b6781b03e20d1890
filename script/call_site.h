// Messages about what a script asked of a native: reported at the script's own file, line and
// column of the call being run (the scriplet found through the running context), once per
// distinct message.  Natives use it for mistakes that would otherwise do nothing silently: an
// unknown time tag, an effect parameter of another type, ...
#pragma once

#include <string>

#include "core/diagnostics.h"

void reportAtScriptCall(Severity severity, const std::string& text);
