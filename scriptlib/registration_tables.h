// Registration by tables: each script-facing file lists its declarations with their natives
// and hands the list to one of these. A declaration the engine refuses is a fault of the
// list, not of any script: it is named on standard error so it shows at start-up in every
// build type.
#pragma once

#include <angelscript.h>

#include <span>

struct ScriptBehaviour {
  asEBehaviours behaviour;
  const char* declaration;
  asSFuncPtr function;
};

struct ScriptFunction {
  const char* declaration;
  asSFuncPtr function;
};

struct ScriptProperty {
  const char* declaration;
  int byteOffset;
};

void requireRegistered(int result, const char* declaration);

// Object behaviours and methods take the object as their last native argument.
void registerBehaviours(asIScriptEngine* engine, const char* type,
                        std::span<const ScriptBehaviour> behaviours);
void registerMethods(asIScriptEngine* engine, const char* type,
                     std::span<const ScriptFunction> methods);
void registerProperties(asIScriptEngine* engine, const char* type,
                        std::span<const ScriptProperty> properties);
// Global functions with the plain C calling convention.
void registerFunctions(asIScriptEngine* engine, std::span<const ScriptFunction> functions);
