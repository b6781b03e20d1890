// testDebug and the trace natives.  Declarations take the strings as `const string &in`, the
// form in which the installed engine hands a native the host string object itself.
#include "script/script_natives.h"

#include <angelscript.h>

#include <cassert>
#include <string>

#include "script/script_manager.h"

namespace {

// The message, scriplet name and line are carried for a debugger; the player only stops the
// script.
void testDebug(int condition, const std::string& message, const std::string& scriplet, int line) {
  if (condition != 0) return;
  ScriptManager* manager = ScriptManager::instance();
  if (!manager) return;
  if (manager->runningContext) manager->runningContext->Abort();
  manager->assertFailed = true;
}

void traceScriptInit(const std::string& section) { scriptTrace.section = section; }

void traceScript(int line) { scriptTrace.line = line; }

void traceScriptEnd() { scriptTrace = ScriptTrace{}; }

}  // namespace

void registerScriptHostNatives(asIScriptEngine* engine) {
  int r = engine->RegisterGlobalFunction(
      "void testDebug(int, const string &in, const string &in, int)", asFUNCTION(testDebug),
      asCALL_CDECL);
  assert(r >= 0);
  r = engine->RegisterGlobalFunction("void traceScriptInit(const string &in)",
                                     asFUNCTION(traceScriptInit), asCALL_CDECL);
  assert(r >= 0);
  r = engine->RegisterGlobalFunction("void traceScript(int)", asFUNCTION(traceScript),
                                     asCALL_CDECL);
  assert(r >= 0);
  r = engine->RegisterGlobalFunction("void traceScriptEnd()", asFUNCTION(traceScriptEnd),
                                     asCALL_CDECL);
  assert(r >= 0);
  (void)r;
}
