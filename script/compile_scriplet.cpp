// compileScriplet: preprocess, build into the scriplet's own module, find the entry points, take
// over the extern values stored for the name, and run initGlobals().
#include <angelscript.h>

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
    if (declared) {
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

}  // namespace

bool compileScriplet(const std::string& name, const std::string& source, ScriptManager& manager,
                     std::string& errorLog) {
  asIScriptEngine* engine = manager.engine();
  const size_t earlierLog = errorLog.size();
  auto scriplet = std::make_unique<Scriplet>();
  scriplet->name = name;
  scriplet->module = engine->GetModule(freshModuleName().c_str(), asGM_ALWAYS_CREATE);
  std::string text = source;

  bool failed = preprocessScript(text, name, manager, *scriplet, errorLog);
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
    }
  }
  if (!failed) {
    scriplet->context = engine->CreateContext();
    scriplet->entries[static_cast<int>(EntryPoint::render)] =
        scriplet->module->GetFunctionByDecl("void render(float)");
    if (!scriplet->entries[static_cast<int>(EntryPoint::render)]) {
      errorLog += "No render() function";
      failed = true;
    }
  }
  if (failed) {  // the record's destructor releases the context and the module
    if (manager.collectedCompileErrors) {
      manager.collectedCompileErrors->emplace_back(name, errorLog.substr(earlierLog));
      errorLog.resize(earlierLog);
    }
    return false;
  }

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
