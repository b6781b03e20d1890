// Registration by tables (see registration_tables.h).
#include "scriptlib/registration_tables.h"

#include <cstdio>

// This only reports. A negative result is an engine error code, printed together with the refused
// declaration, and the caller goes on with its next entry.
void requireRegistered(int result, const char* declaration) {
  if (result < 0) {
    std::fprintf(stderr, "Script interface: cannot register \"%s\" (error %d)\n", declaration,
                 result);
  }
}

// asCALL_CDECL_OBJLAST matches natives that take the object pointer as their last parameter, such
// as append(other, self).
void registerBehaviours(asIScriptEngine* engine, const char* type,
                        std::span<const ScriptBehaviour> behaviours) {
  for (const ScriptBehaviour& b : behaviours) {
    requireRegistered(engine->RegisterObjectBehaviour(type, b.behaviour, b.declaration,
                                                      b.function, asCALL_CDECL_OBJLAST),
                      b.declaration);
  }
}

void registerMethods(asIScriptEngine* engine, const char* type,
                     std::span<const ScriptFunction> methods) {
  for (const ScriptFunction& m : methods) {
    requireRegistered(
        engine->RegisterObjectMethod(type, m.declaration, m.function, asCALL_CDECL_OBJLAST),
        m.declaration);
  }
}

// byteOffset is where the member lies inside the host object, in the form that offsetof gives.
void registerProperties(asIScriptEngine* engine, const char* type,
                        std::span<const ScriptProperty> properties) {
  for (const ScriptProperty& p : properties) {
    requireRegistered(engine->RegisterObjectProperty(type, p.declaration, p.byteOffset),
                      p.declaration);
  }
}

// A function the engine refuses leaves the others in the table registered.
void registerFunctions(asIScriptEngine* engine, std::span<const ScriptFunction> functions) {
  for (const ScriptFunction& f : functions) {
    requireRegistered(engine->RegisterGlobalFunction(f.declaration, f.function, asCALL_CDECL),
                      f.declaration);
  }
}
