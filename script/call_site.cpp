// Diagnostics at the running script call (see call_site.h).
#include "script/call_site.h"

#include <angelscript.h>

#include "script/script_manager.h"

void reportAtScriptCall(Severity severity, const std::string& text) {
  Diagnostic diagnostic;
  diagnostic.severity = severity;
  diagnostic.text = text;
  asIScriptContext* context = asGetActiveContext();
  ScriptManager* manager = ScriptManager::instance();
  // Stack level 0 is the innermost script function, the one whose call reached this native.
  asIScriptFunction* function = context ? context->GetFunction(0) : nullptr;
  if (function && manager) {
    for (const auto& [name, scriplet] : manager->scriplets) {
      // Each compile builds into its own module, so the module identifies the scriplet.
      if (scriplet->module != function->GetModule()) continue;
      int column = 0;
      const int row = context->GetLineNumber(0, &column);
      const auto [line, fileColumn] = scriplet->sourceMap.original(row, column);
      diagnostic.file = scriplet->fileName;
      // With no line information (row ≤ 0) the file is still named but line and column are 0.
      diagnostic.line = row > 0 ? line : 0;
      diagnostic.column = row > 0 ? fileColumn : 0;
      diagnostic.quote = quoteSourceLine(scriplet->fileText, diagnostic.line, diagnostic.column);
      break;
    }
  }
  // Reported even without a context or matching scriplet, then with no file or position.
  reportDiagnostic(diagnostic);
}
