// The script host: the one ScriptManager, the compiled scriplets it keeps by name, their extern
// variables, and the calls the rest of the player makes into scripts.
//
// [SECTION] ExternVariable   — one host-kept `extern` global of a scriplet
// [SECTION] Scriplet         — one compiled scene script
// [SECTION] ScriptManager    — the process-wide host: settings, current time, stored externs
// [SECTION] Calls            — compileScriplet, callEntryPoint, callSceneFunction and variants,
//                              shareGlobalExterns, syncExternVariables
//
// How to use it:
//   ScriptManager manager(scriptInterface());   // registers the whole script interface once
//   std::string errorLog;
//   if (!compileScriplet("intro", source, manager, errorLog)) { ... errorLog says why ... }
//   manager.currentTime = 1.5f;
//   callEntryPoint("intro", manager, EntryPoint::render);
//
// All scriplets share one script engine; each has its own module, so its globals, functions and
// externs are its own.  Every entry-point and scene-function call runs under a watchdog: a call
// that runs longer than ScriptManager::watchdogBudget is aborted and named on standard error.
// Everything here runs on the thread of the frame loop.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "script/registration.h"
#include "script/source_map.h"

class asIScriptEngine;
class asIScriptModule;
class asIScriptContext;
class asIScriptFunction;

// [SECTION] ExternVariable

struct ExternVariable {
  std::string name;
  std::string type;   // "float", "vector3", "color", "string", "enum" have a meaning; others are kept
  std::string value;  // the value as text
  std::map<std::string, int32_t> enumItems;  // label -> number, for type "enum"
  float rangeMin = 0.0f;
  float rangeMax = 1.0f;
  int32_t scriptVarIndex = -1;  // the script global's index once looked up
  bool dirty = true;            // the value must be pushed into the script
  bool global = false;          // declared "extern global": feeds importers of the same name
  bool imported = false;        // the line began with "import "
  bool detached = false;        // no script variable backs this record
  bool isVector = false;        // type is exactly "vector3"
  bool notFound = false;        // the script global of this float was not found
};

// [SECTION] Scriplet

enum class EntryPoint : int {
  initGlobals = 0,
  init = 1,
  begin = 2,
  preRender = 3,
  render = 4,
  postRender = 5,
  end = 6,
  died = 7,
};

// Where trigger(float) sits among the scriplet's entry functions; it has no EntryPoint index.
inline constexpr int kTriggerEntry = 8;

struct Scriplet {
  Scriplet() = default;
  Scriplet(const Scriplet&) = delete;
  Scriplet& operator=(const Scriplet&) = delete;
  ~Scriplet();  // releases the context and discards the module

  asIScriptModule* module = nullptr;
  asIScriptContext* context = nullptr;  // reused for every entry-point call
  std::string name;
  // initGlobals, init, begin, preRender, render, postRender, end, died, trigger; null = absent
  std::array<asIScriptFunction*, 9> entries{};
  std::vector<ExternVariable> externs;  // declaration order, then detached records
  bool changed = true;                  // host-side values must be pushed before the next call
  // For messages about the scriplet: its file, the file's text, and where the compiled text
  // came from in it; the file line of a preprocessor error.
  std::string fileName;
  std::string fileText;
  SourceMap sourceMap;
  int failedLine = 0;
  // The `@name` function references of the file, checked against the compiled functions.
  struct FunctionReference {
    std::string name;
    int line;
    int column;
  };
  std::vector<FunctionReference> functionReferences;
};

// [SECTION] ScriptManager

// The longest an entry point or scene function may run before the watchdog aborts it.
inline constexpr std::chrono::milliseconds kScriptWatchdogBudget{5000};

// The traced scriplet and line of the trace natives; reset after every entry-point call.
struct ScriptTrace {
  std::string section;
  int32_t line = -1;
};
extern ScriptTrace scriptTrace;

class ScriptManager {
 public:
  // Builds the shared engine and runs the given registration routines on it, in order, and
  // becomes the process-wide instance.  Tests pass a shorter list (see script/registration.h).
  explicit ScriptManager(std::span<const ScriptRegistration> routines);
  ~ScriptManager();
  ScriptManager(const ScriptManager&) = delete;
  ScriptManager& operator=(const ScriptManager&) = delete;

  // The most recently constructed manager that still exists; natives find the host through it.
  static ScriptManager* instance();

  // Extern values from the demo description.  The detached form is for values that come from an
  // included description.
  void setExternValue(const std::string& scriplet, const std::string& variable,
                      const std::string& value, bool detached = false);
  // True when found; `value` is left untouched otherwise.
  bool getExternValue(const std::string& scriplet, const std::string& variable,
                      std::string& value) const;
  bool getExternFloat(const std::string& scriplet, const std::string& variable,
                      float& value) const;
  // The extern records of a scriplet (its compiled ones, else those stored for it before it
  // compiled), for readers of several values at once; null when it has none.
  const std::vector<ExternVariable>* externsOf(const std::string& scriplet) const;

  asIScriptEngine* engine() const { return engine_; }

  std::map<std::string, std::unique_ptr<Scriplet>> scriplets;
  std::map<std::string, std::vector<ExternVariable>> storedExterns;
  float currentTime = 0.0f;  // demo seconds; written by the frame loop
  asIScriptContext* runningContext = nullptr;
  bool assertFailed = false;
  bool traceEnabled = false;
  bool assertsEnabled = true;
  std::chrono::milliseconds watchdogBudget = kScriptWatchdogBudget;
  // Set only by the developer's check of a demo's scripts: a failed compilation puts (scriplet
  // name, messages) here instead of into the caller's log, so loading goes on to the next
  // scriplet, and a successful one does not run initGlobals().
  std::vector<std::pair<std::string, std::string>>* collectedCompileErrors = nullptr;

 private:
  asIScriptEngine* engine_ = nullptr;
};

// [SECTION] Calls

// Compiles `source` as the scriplet `name` and runs its initGlobals().  False on failure, with
// the reason appended to `errorLog` (an empty log means the text could not even be handed to the
// compiler).  A successful compile replaces an earlier scriplet of the same name.
// Each failure is also reported as a diagnostic (core/diagnostics.h) at the line and column of
// `fileName` (the scriplet's file; the scriplet's name when empty), as are function references
// (`@name`) to functions the scriplet does not have.
bool compileScriplet(const std::string& name, const std::string& source, ScriptManager& manager,
                     std::string& errorLog, const std::string& fileName = {});

// Runs one entry point of a compiled scriplet; does nothing for an unknown name.
void callEntryPoint(const std::string& name, ScriptManager& manager, EntryPoint entry);

// Calls a script function by name in a fresh context; no effect when the scriplet or the
// function does not exist.  The variants set the function's arguments.
void callSceneFunction(ScriptManager& manager, const std::string& scriplet,
                       const std::string& function);
void callSceneFunction1Float(ScriptManager& manager, const std::string& scriplet,
                             const std::string& function, float value);
// The integer is passed as a float: the called function takes (float, float).
void callSceneFunction1Float1Int(ScriptManager& manager, const std::string& scriplet,
                                 const std::string& function, float value, int32_t number);
// For host code that lets a script fill an object: (int, int, object) arguments.  `object` is
// a host object of the script type `objectType`; a function whose third parameter is of another
// type is not run.
void callSceneFunctionWithObject(ScriptManager& manager, const std::string& scriplet,
                                 const std::string& function, int32_t first, int32_t second,
                                 void* object, const char* objectType = "vectorN");

// Extern values marked "global" in one active scene feed the same-named "import" externs of
// the others.  Called once per frame with the active scene names.
void shareGlobalExterns(ScriptManager& manager, const std::vector<std::string>& activeScenes);

// Whether `value` reads as a value of the record's type the way the sync reads it; when not, a
// warning names the scriplet, the scene and the value, and the caller keeps the old value
// (the script's own initialiser rather than the 0 an unreadable text would give).
bool acceptsExternValue(const Scriplet& scriplet, const ExternVariable& record,
                        const std::string& value);

enum class SyncDirection { push, pull };
void syncExternVariables(ScriptManager& manager, Scriplet& scriplet, SyncDirection direction);
