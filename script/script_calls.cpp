// Calls into compiled scriplets: the timeline's entry points (with the extern push before and
// the pull after) and the by-name scene functions that scripts and host code call.
#include <angelscript.h>

#include "core/diagnostics.h"
#include "script/script_manager.h"
#include "script/script_memory.h"
#include "script/watchdog.h"
#include "store/current_script_folder.h"

namespace {

constexpr const char* kEntryNames[] = {"initGlobals", "init",       "begin", "preRender",
                                       "render",      "postRender", "end",   "died"};

// While an entry point of a scriplet from an included description runs, the stores resolve
// names against that description's folder; on every way out the folder is empty again.
class ScriptFolderScope {
 public:
  explicit ScriptFolderScope(const std::string& scripletName) {
    const size_t lastBackslash = scripletName.rfind('\\');
    if (lastBackslash != std::string::npos) {
      currentScriptFolder = scripletName.substr(0, lastBackslash + 1);
    }
  }
  ~ScriptFolderScope() { currentScriptFolder.clear(); }
  ScriptFolderScope(const ScriptFolderScope&) = delete;
  ScriptFolderScope& operator=(const ScriptFolderScope&) = delete;
};

// Arguments a function does not take are not set (the engine would refuse to run it), so a
// function of fewer parameters runs as the engine runs any function whose arguments were left
// as Prepare() cleared them.  Only the object must really be there, and be what the parameter
// says: a function whose third parameter cannot take it is not run, so the script never reads
// through a null reference or treats the object as a type of another size.
using ArgumentSetter = bool (*)(asIScriptContext* context, const void* arguments);

struct FloatArgument {
  float value;
};
struct FloatIntArguments {
  float value;
  int32_t number;
};
struct ObjectArguments {
  int32_t first;
  int32_t second;
  void* object;
  const char* objectType;
};

bool setNoArguments(asIScriptContext*, const void*) { return true; }

bool takesArgument(asIScriptContext* context, asUINT index) {
  return context->GetFunction()->GetParamCount() > index;
}

bool setFloatArgument(asIScriptContext* context, const void* arguments) {
  if (takesArgument(context, 0)) {
    context->SetArgFloat(0, static_cast<const FloatArgument*>(arguments)->value);
  }
  return true;
}

bool setFloatIntArguments(asIScriptContext* context, const void* arguments) {
  const auto& values = *static_cast<const FloatIntArguments*>(arguments);
  if (takesArgument(context, 0)) context->SetArgFloat(0, values.value);
  if (takesArgument(context, 1)) context->SetArgFloat(1, static_cast<float>(values.number));
  return true;
}

// The object parameter may be declared by reference or by value; each needs its own setter.
bool setObjectArguments(asIScriptContext* context, const void* arguments) {
  const auto& values = *static_cast<const ObjectArguments*>(arguments);
  if (!takesArgument(context, 2)) return false;
  context->SetArgDWord(0, static_cast<asDWORD>(values.first));
  context->SetArgDWord(1, static_cast<asDWORD>(values.second));
  int typeId = 0;
  asDWORD modifiers = asTM_NONE;
  if (context->GetFunction()->GetParam(2, &typeId, &modifiers) < 0 ||
      typeId != context->GetEngine()->GetTypeIdByDecl(values.objectType)) {
    return false;
  }
  const int set = modifiers & asTM_INOUTREF ? context->SetArgAddress(2, values.object)
                                            : context->SetArgObject(2, values.object);
  return set >= 0;
}

// A script fault (division by zero, null handle, index out of range, failed cast) ends only the
// call it happens in, so without a word the rest of that entry point would be skipped on every
// frame; the maker is told where, once per distinct fault.
void reportScriptException(const Scriplet& scriplet, asIScriptContext* context,
                           const char* functionName) {
  int column = 0;
  const int row = context->GetExceptionLineNumber(&column);
  const auto [line, fileColumn] = scriplet.sourceMap.original(row, column);
  Diagnostic diagnostic;
  diagnostic.file = scriplet.fileName;
  diagnostic.line = row > 0 ? line : 0;
  diagnostic.column = row > 0 ? fileColumn : 0;
  diagnostic.text = std::string("script exception in ") + functionName + "() of scene '" +
                    scriplet.name + "': " + context->GetExceptionString();
  diagnostic.quote = quoteSourceLine(scriplet.fileText, diagnostic.line, diagnostic.column);
  reportDiagnostic(diagnostic);
}

// After a call ends: a fault or the memory budget ended it early; the maker is told where.
void reportEarlyEnd(const Scriplet& scriplet, asIScriptContext* context, int result,
                    const char* functionName) {
  if (result == asEXECUTION_EXCEPTION) {
    reportScriptException(scriplet, context, functionName);
  } else if (result == asEXECUTION_ABORTED && scriptMemoryExceeded()) {
    int column = 0;
    const int row = context->GetLineNumber(0, &column);
    const auto [line, fileColumn] = scriplet.sourceMap.original(row, column);
    Diagnostic diagnostic;
    diagnostic.file = scriplet.fileName;
    diagnostic.line = row > 0 ? line : 0;
    diagnostic.column = row > 0 ? fileColumn : 0;
    diagnostic.text = std::string(functionName) + "() of scene '" + scriplet.name + "' passed the scripts' " +
                      "memory budget of " + std::to_string(scriptMemoryBudget() >> 20) +
                      " MiB and was aborted";
    diagnostic.quote = quoteSourceLine(scriplet.fileText, diagnostic.line, diagnostic.column);
    reportDiagnostic(diagnostic);
  }
}

void callSceneFunctionWith(ScriptManager& manager, const std::string& scripletName,
                           const std::string& functionName, ArgumentSetter setArguments,
                           const void* arguments) {
  auto found = manager.scriplets.find(scripletName);
  if (found == manager.scriplets.end()) return;
  asIScriptFunction* function = found->second->module->GetFunctionByName(functionName.c_str());
  if (!function) return;
  asIScriptContext* context = manager.engine()->CreateContext();
  if (!context) return;
  if (context->Prepare(function) >= 0 && setArguments(context, arguments)) {
    const ScriptTrace savedTrace = scriptTrace;
    reportEarlyEnd(*found->second, context,
                   executeWithWatchdog(context, manager.watchdogBudget, scripletName,
                                       functionName.c_str()),
                   functionName.c_str());
    scriptTrace = savedTrace;
  }
  context->Release();
}

}  // namespace

void callEntryPoint(const std::string& name, ScriptManager& manager, EntryPoint entry) {
  auto found = manager.scriplets.find(name);
  if (found == manager.scriplets.end()) return;
  Scriplet& scriplet = *found->second;
  const ScriptFolderScope folder(name);
  const int index = static_cast<int>(entry);

  if (scriplet.changed) syncExternVariables(manager, scriplet, SyncDirection::push);

  asIScriptFunction* function = scriplet.entries[index];
  if (!function && entry != EntryPoint::initGlobals) return;
  // A context that is already running (a scriplet reaching its own entry point from inside
  // itself) cannot be prepared again; the call is then skipped.
  if (function && scriplet.context->Prepare(function) >= 0) {
    if (entry == EntryPoint::preRender || entry == EntryPoint::render ||
        entry == EntryPoint::postRender) {
      scriplet.context->SetArgFloat(0, manager.currentTime);
    }
    asIScriptContext* const outerContext = manager.runningContext;
    manager.runningContext = scriplet.context;
    reportEarlyEnd(scriplet, scriplet.context,
                   executeWithWatchdog(scriplet.context, manager.watchdogBudget, name,
                                       kEntryNames[index]),
                   kEntryNames[index]);
    manager.runningContext = outerContext;
    scriptTrace = ScriptTrace{};
    manager.assertFailed = false;
  }

  if (entry == EntryPoint::render || entry == EntryPoint::initGlobals) {
    syncExternVariables(manager, scriplet, SyncDirection::pull);
  }
}

void callSceneFunction(ScriptManager& manager, const std::string& scriplet,
                       const std::string& function) {
  callSceneFunctionWith(manager, scriplet, function, setNoArguments, nullptr);
}

void callSceneFunction1Float(ScriptManager& manager, const std::string& scriplet,
                             const std::string& function, float value) {
  const FloatArgument arguments{value};
  callSceneFunctionWith(manager, scriplet, function, setFloatArgument, &arguments);
}

void callSceneFunction1Float1Int(ScriptManager& manager, const std::string& scriplet,
                                 const std::string& function, float value, int32_t number) {
  const FloatIntArguments arguments{value, number};
  callSceneFunctionWith(manager, scriplet, function, setFloatIntArguments, &arguments);
}

void callSceneFunctionWithObject(ScriptManager& manager, const std::string& scriplet,
                                 const std::string& function, int32_t first, int32_t second,
                                 void* object, const char* objectType) {
  const ObjectArguments arguments{first, second, object, objectType};
  callSceneFunctionWith(manager, scriplet, function, setObjectArguments, &arguments);
}
