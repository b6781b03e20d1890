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

void testDebugCondition(bool condition, const std::string& message, const std::string& scriplet,
                        int line) {
  testDebug(condition ? 1 : 0, message, scriplet, line);
}

void traceScriptInit(const std::string& section) { scriptTrace.section = section; }

void traceScript(int line) { scriptTrace.line = line; }

void traceScriptEnd() { scriptTrace = ScriptTrace{}; }

void check(int result) {
  assert(result >= 0);
  (void)result;
}

}  // namespace

void registerScriptHostNatives(asIScriptEngine* engine) {
  // The installed engine converts neither bool to int nor int to bool, and conditions come as
  // both: a comparison or a count.
  check(engine->RegisterGlobalFunction(
      "void testDebug(int, const string &in, const string &in, int)", asFUNCTION(testDebug),
      asCALL_CDECL));
  check(engine->RegisterGlobalFunction(
      "void testDebug(bool, const string &in, const string &in, int)",
      asFUNCTION(testDebugCondition), asCALL_CDECL));
  check(engine->RegisterGlobalFunction("void traceScriptInit(const string &in)",
                                       asFUNCTION(traceScriptInit), asCALL_CDECL));
  check(engine->RegisterGlobalFunction("void traceScript(int)", asFUNCTION(traceScript),
                                       asCALL_CDECL));
  check(engine->RegisterGlobalFunction("void traceScriptEnd()", asFUNCTION(traceScriptEnd),
                                       asCALL_CDECL));
}
