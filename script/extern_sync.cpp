// Extern variables between host and script: pushing the host's texts into the script globals,
// pulling changed globals back into texts, and feeding "global" externs to their importers.
#include <angelscript.h>

#include <cmath>
#include <cstdio>

#include "core/diagnostics.h"
#include "script/script_manager.h"

namespace {

std::string formatted(const char* format, float a, float b, float c) {
  char text[200];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

std::string formattedFloat(float value) {
  char text[400];  // "%f" of the largest float has 39 digits before the point
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

// The script type an extern type word must have, so that a host value is never written into a
// global of another type or size (the name of a plain global may match a record made by
// setExternValue).
int expectedTypeId(asIScriptEngine* engine, const std::string& type) {
  if (type == "float") return asTYPEID_FLOAT;
  if (type == "enum") return asTYPEID_INT32;
  return engine->GetTypeIdByDecl(type.c_str());
}

bool isSyncedType(const std::string& type) {
  return type == "float" || type == "color" || type == "vector3" || type == "string" ||
         type == "enum";
}

// Only a real change replaces the text: a float read back from "%f" text differs slightly from
// the script's value, and a stored zero is replaced only by a non-zero value.
bool floatDiffers(float scriptValue, float storedValue) {
  if (storedValue == 0.0f) return scriptValue != 0.0f && !std::isnan(scriptValue);
  return std::fabs((scriptValue - storedValue) / storedValue) > 1e-8f;
}

// Returns true when the text was replaced.
bool pull(ExternVariable& record, void* address) {
  std::string text;
  if (record.type == "float") {
    const float value = *static_cast<float*>(address);
    float stored = 0.0f;
    std::sscanf(record.value.c_str(), "%f", &stored);
    if (!floatDiffers(value, stored)) return false;
    text = formattedFloat(value);
  } else if (record.type == "vector3") {
    const float* xyz = static_cast<float*>(address);
    text = formatted("%f %f %f", xyz[0], xyz[1], xyz[2]);
  } else if (record.type == "color") {
    const float* rgb = static_cast<float*>(address);
    text = formatted("%.3f %.3f %.3f", rgb[0], rgb[1], rgb[2]);
  } else if (record.type == "string") {
    text = *static_cast<std::string*>(address);
  } else {  // enum
    const int32_t number = *static_cast<int32_t*>(address);
    auto item = record.enumItems.begin();
    while (item != record.enumItems.end() && item->second != number) ++item;
    if (item == record.enumItems.end()) return false;
    text = item->first;
  }
  if (text == record.value) return false;
  record.value = std::move(text);
  return true;
}

void push(ExternVariable& record, void* address) {
  if (record.type == "float") {
    std::sscanf(record.value.c_str(), "%f", static_cast<float*>(address));
  } else if (record.type == "vector3" || record.type == "color") {
    float* values = static_cast<float*>(address);
    std::sscanf(record.value.c_str(), "%f %f %f", &values[0], &values[1], &values[2]);
  } else if (record.type == "string") {
    *static_cast<std::string*>(address) = record.value;
  } else {  // enum: an unlisted label becomes an item numbered 0
    *static_cast<int32_t*>(address) = record.enumItems[record.value];
  }
}

}  // namespace

bool acceptsExternValue(const Scriplet& scriplet, const ExternVariable& record,
                        const std::string& value) {
  float numbers[3];
  bool parses = true;
  if (record.type == "float") {
    parses = std::sscanf(value.c_str(), "%f", &numbers[0]) == 1;
  } else if (record.type == "vector3" || record.type == "color") {
    parses = std::sscanf(value.c_str(), "%f %f %f", &numbers[0], &numbers[1], &numbers[2]) == 3;
  }
  // An enum label the list lacks is meant to read as 0, and a string is any text.
  if (!parses) {
    Diagnostic diagnostic;
    diagnostic.severity = Severity::warning;
    diagnostic.file = scriplet.fileName;
    diagnostic.text = "scene '" + scriplet.name + "' gives extern " + record.type + " '" +
                      record.name + "' the value '" + value + "', which is not one; it keeps '" +
                      record.value + "'";
    reportDiagnostic(diagnostic);
  }
  return parses;
}

void syncExternVariables(ScriptManager& manager, Scriplet& scriplet, SyncDirection direction) {
  scriplet.changed = false;
  asIScriptModule* module = scriplet.module;
  for (ExternVariable& record : scriplet.externs) {
    if ((direction == SyncDirection::push && !record.dirty) || record.detached ||
        record.name == "script_object" || !isSyncedType(record.type)) {
      continue;
    }
    record.dirty = false;
    if (record.scriptVarIndex == -1) {
      record.scriptVarIndex = module->GetGlobalVarIndexByName(record.name.c_str());
    }
    if (record.scriptVarIndex < 0) {
      if (record.type == "float") record.notFound = true;
      continue;
    }
    int typeId = 0;
    if (module->GetGlobalVar(record.scriptVarIndex, nullptr, nullptr, &typeId) < 0 ||
        typeId != expectedTypeId(module->GetEngine(), record.type)) {
      continue;
    }
    void* address = module->GetAddressOfGlobalVar(record.scriptVarIndex);
    if (!address) continue;

    if (direction == SyncDirection::push) {
      push(record, address);
    } else if (pull(record, address)) {
      record.dirty = true;
      scriplet.changed = true;
    }
  }
  std::erase_if(scriplet.externs, [](const ExternVariable& record) { return record.notFound; });
}

void shareGlobalExterns(ScriptManager& manager, const std::vector<std::string>& activeScenes) {
  std::map<std::string, const ExternVariable*> sources;
  std::map<std::string, std::vector<ExternVariable*>> importers;
  for (const std::string& sceneName : activeScenes) {
    auto found = manager.scriplets.find(sceneName);
    if (found == manager.scriplets.end()) continue;
    Scriplet& scriplet = *found->second;
    for (ExternVariable& record : scriplet.externs) {
      if (record.global) {
        sources[record.name] = &record;
      } else if (record.imported) {
        importers[record.name].push_back(&record);
        scriplet.changed = true;
      }
    }
  }
  for (const auto& [name, source] : sources) {
    auto waiting = importers.find(name);
    if (waiting == importers.end()) continue;
    for (ExternVariable* importer : waiting->second) {
      importer->value = source->value;
      importer->dirty = true;
    }
  }
}
