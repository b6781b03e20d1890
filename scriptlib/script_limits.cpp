// The core library's size limits (see script_limits.h).
#include "scriptlib/script_limits.h"

#include <angelscript.h>

#include <string>

// A request of exactly the limit still passes.
bool withinScriptLimit(size_t requested, size_t limit, const char* what) {
  if (requested <= limit) return true;
  // Without an active script context, as when host code calls, nothing is raised and the function
  // only returns false.
  if (asIScriptContext* context = asGetActiveContext()) {
    const std::string message = std::string(what) + " of " + std::to_string(requested) +
                                " is more than the " + std::to_string(limit) +
                                " a script may make";
    context->SetException(message.c_str());
  }
  return false;
}
