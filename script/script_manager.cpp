// The ScriptManager's life (the shared engine, the process-wide instance) and the extern values
// the demo description sets and reads.
#include "script/script_manager.h"

#include <angelscript.h>

#include <cstdio>

#include "script/script_memory.h"

ScriptTrace scriptTrace;

namespace {

ScriptManager* processWideManager = nullptr;

constexpr asUINT kMaxScriptCallDepth = 5000;

// Registration problems are programming errors of a registration routine; say which one.
void printRegistrationMessage(const asSMessageInfo* message, void* routineName) {
  std::fprintf(stderr, "Script interface (%s): %s\n", static_cast<const char*>(routineName),
               message->message);
}

ExternVariable* findExtern(std::vector<ExternVariable>& externs, const std::string& name) {
  for (ExternVariable& record : externs) {
    if (record.name == name) return &record;
  }
  return nullptr;
}

const ExternVariable* findExtern(const std::vector<ExternVariable>& externs,
                                 const std::string& name) {
  for (const ExternVariable& record : externs) {
    if (record.name == name) return &record;
  }
  return nullptr;
}

ExternVariable newFloatExtern(const std::string& name, const std::string& value) {
  ExternVariable record;
  record.name = name;
  record.type = "float";
  record.value = value;
  return record;
}

}  // namespace

Scriplet::~Scriplet() {
  if (context) context->Release();
  if (module) module->Discard();
}

ScriptManager::ScriptManager(std::span<const ScriptRegistration> routines) {
  installScriptMemoryHooks();
  engine_ = asCreateScriptEngine();
  // Endless recursion ends in a "Stack overflow" script exception.  The engine's cost of a
  // nested call grows with the depth, so the limit also bounds the time: 5,000 calls take a few
  // hundredths of a second, 100,000 nearly a minute.
  engine_->SetEngineProperty(asEP_MAX_CALL_STACK_SIZE, kMaxScriptCallDepth);
  // Script declarations keep the reference parameters of value types ("string &inout",
  // "vectorN &") that the installed engine otherwise refuses.
  engine_->SetEngineProperty(asEP_ALLOW_UNSAFE_REFERENCES, true);
  for (const ScriptRegistration& registration : routines) {
    engine_->SetMessageCallback(asFUNCTION(printRegistrationMessage),
                                const_cast<char*>(registration.name), asCALL_CDECL);
    registration.routine(engine_);
  }
  engine_->ClearMessageCallback();
  processWideManager = this;
}

ScriptManager::~ScriptManager() {
  scriplets.clear();  // contexts and modules go before their engine
  engine_->ShutDownAndRelease();
  if (processWideManager == this) processWideManager = nullptr;
}

ScriptManager* ScriptManager::instance() { return processWideManager; }

void ScriptManager::setExternValue(const std::string& scripletName, const std::string& variable,
                                   const std::string& value, bool detached) {
  if (auto compiled = scriplets.find(scripletName); compiled != scriplets.end()) {
    Scriplet& scriplet = *compiled->second;
    if (ExternVariable* record = findExtern(scriplet.externs, variable)) {
      if (!record->detached && !acceptsExternValue(scriplet, *record, value)) return;
      record->value = value;
      if (!detached) {
        record->dirty = true;
        scriplet.changed = true;
      }
    } else {
      scriplet.externs.push_back(newFloatExtern(variable, value));
      scriplet.externs.back().detached = detached;
    }
    return;
  }
  std::vector<ExternVariable>& stored = storedExterns[scripletName];
  if (ExternVariable* record = findExtern(stored, variable)) {
    record->value = value;
    record->dirty = true;
    if (detached) record->detached = true;
  } else {
    stored.push_back(newFloatExtern(variable, value));
  }
}

bool ScriptManager::getExternValue(const std::string& scripletName, const std::string& variable,
                                   std::string& value) const {
  const std::vector<ExternVariable>* records = externsOf(scripletName);
  const ExternVariable* record = records ? findExtern(*records, variable) : nullptr;
  if (!record) return false;
  value = record->value;
  return true;
}

const std::vector<ExternVariable>* ScriptManager::externsOf(const std::string& scripletName) const {
  // A compiled scriplet took over what was stored for it (compileScriplet), so only one of the
  // two lists holds its records.
  if (auto compiled = scriplets.find(scripletName); compiled != scriplets.end()) {
    return &compiled->second->externs;
  }
  if (auto stored = storedExterns.find(scripletName); stored != storedExterns.end()) {
    return &stored->second;
  }
  return nullptr;
}

bool ScriptManager::getExternFloat(const std::string& scripletName, const std::string& variable,
                                   float& value) const {
  std::string text;
  if (!getExternValue(scripletName, variable, text)) return false;
  std::sscanf(text.c_str(), "%f", &value);
  return true;
}
