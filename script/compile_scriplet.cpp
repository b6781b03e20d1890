// compileScriplet: preprocess, build into the scriplet's own module, find the entry points, take
// over the extern values stored for the name, and run initGlobals().
#include <angelscript.h>

#include "core/diagnostics.h"
#include "script/log_parse_error.h"
#include "script/preprocess.h"
#include "script/script_manager.h"

namespace {

// Module names only need to be unique within the shared engine; the scriplet name stays the key
// of ScriptManager::scriplets.  A counter lets a recompile build beside the scriplet it replaces.
std::string freshModuleName() {
  static unsigned long long compilations = 0;
  return "scriplet " + std::to_string(++compilations);
}

// Values set from the description before compilation win over the source's own defaults;
// values for names the source does not declare are kept but never reach the script.
void mergeStoredExterns(ScriptManager& manager, Scriplet& scriplet) {
  auto stored = manager.storedExterns.find(scriplet.name);
  if (stored == manager.storedExterns.end()) return;
  for (const ExternVariable& storedRecord : stored->second) {
    ExternVariable* declared = nullptr;
    for (ExternVariable& record : scriplet.externs) {
      if (record.name == storedRecord.name) {
        declared = &record;
        break;
      }
    }
    if (declared && !acceptsExternValue(scriplet, *declared, storedRecord.value)) {
      // keeps the script's own value
    } else if (declared) {
      declared->value = storedRecord.value;
      declared->rangeMin = storedRecord.rangeMin;
      declared->rangeMax = storedRecord.rangeMax;
    } else {
      scriplet.externs.push_back(storedRecord);
      scriplet.externs.back().detached = true;
    }
  }
  manager.storedExterns.erase(stored);
  for (ExternVariable& record : scriplet.externs) record.dirty = true;
  scriplet.changed = true;
}

Diagnostic scripletError(const Scriplet& scriplet, int line, int column, const std::string& text) {
  Diagnostic diagnostic;
  diagnostic.file = scriplet.fileName;
  diagnostic.line = line;
  diagnostic.column = column;
  diagnostic.text = text;
  diagnostic.quote = quoteSourceLine(scriplet.fileText, line, column);
  return diagnostic;
}

// A reference whose function the scriplet lacks would call nothing, silently, every time.
void reportUnresolvedReferences(const Scriplet& scriplet) {
  for (const Scriplet::FunctionReference& reference : scriplet.functionReferences) {
    if (scriplet.module->GetFunctionByName(reference.name.c_str())) continue;
    Diagnostic diagnostic = scripletError(scriplet, reference.line, reference.column,
                                          "'@" + reference.name + "' names no function of this scriplet; the call it is passed to will do nothing");
    diagnostic.severity = Severity::warning;
    reportDiagnostic(diagnostic);
  }
}

}  // namespace

bool compileScriplet(const std::string& name, const std::string& source, ScriptManager& manager,
                     std::string& errorLog, const std::string& fileName) {
  asIScriptEngine* engine = manager.engine();
  const size_t earlierLog = errorLog.size();
  auto scriplet = std::make_unique<Scriplet>();
  scriplet->name = name;
  scriplet->fileName = fileName.empty() ? name : fileName;
  scriplet->fileText = source;
  scriplet->module = engine->GetModule(freshModuleName().c_str(), asGM_ALWAYS_CREATE);
  std::string text = source;

  bool failed = preprocessScript(text, name, manager, *scriplet, errorLog);
  if (failed) {
    reportDiagnostic(scripletError(*scriplet, scriplet->failedLine, 0, errorLog.substr(earlierLog)));
  }
  if (!failed && scriplet->module->AddScriptSection("section", text.data(), text.size(), 0) < 0) {
    failed = true;
  }
  if (!failed) {
    LogParseError log(text);
    log.attach(engine);
    const int built = scriplet->module->Build();
    LogParseError::detach(engine);
    if (built < 0) {
      errorLog += "Syntax error in script\n";
      errorLog += log.text();
      failed = true;
      const auto [line, column] = scriplet->sourceMap.original(log.row(), log.column());
      reportDiagnostic(scripletError(*scriplet, log.row() > 0 ? line : 0,
                                     log.row() > 0 ? column : 0, log.message()));
    }
  }
  if (!failed) {
    scriplet->context = engine->CreateContext();
    scriplet->entries[static_cast<int>(EntryPoint::render)] =
        scriplet->module->GetFunctionByDecl("void render(float)");
    if (!scriplet->entries[static_cast<int>(EntryPoint::render)]) {
      errorLog += "No render() function";
      failed = true;
      reportDiagnostic(scripletError(*scriplet, 0, 0,
                                     "no 'void render(float)' function: every scriplet needs one"));
    }
  }
  if (failed) {  // the record's destructor releases the context and the module
    if (manager.collectedCompileErrors) {
      manager.collectedCompileErrors->emplace_back(name, errorLog.substr(earlierLog));
      errorLog.resize(earlierLog);
    }
    return false;
  }

  reportUnresolvedReferences(*scriplet);
  mergeStoredExterns(manager, *scriplet);
  static constexpr std::pair<EntryPoint, const char*> kOtherEntries[] = {
      {EntryPoint::begin, "void begin()"},
      {EntryPoint::preRender, "void preRender(float)"},
      {EntryPoint::postRender, "void postRender(float)"},
      {EntryPoint::end, "void end()"},
      {EntryPoint::init, "void init()"},
      {EntryPoint::initGlobals, "void initGlobals()"},
      {EntryPoint::died, "void died()"},
  };
  for (const auto& [entry, declaration] : kOtherEntries) {
    scriplet->entries[static_cast<int>(entry)] = scriplet->module->GetFunctionByDecl(declaration);
  }
  scriplet->entries[kTriggerEntry] = scriplet->module->GetFunctionByDecl("void trigger(float)");

  manager.scriplets[name] = std::move(scriplet);
  if (!manager.collectedCompileErrors) callEntryPoint(name, manager, EntryPoint::initGlobals);
  return true;
}
