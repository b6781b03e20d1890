// Registers a resource handle (an RwSmartPointer held by value, store/rw_smart_pointer.h) as a
// script value type: empty when default-constructed, and an assignment that shares the object,
// as the handle's own assignment does.  The parts' script types (`texture`, `effect`,
// `postProcess` ...) are all made this way.
//
// Use:
//   registerHandleType<EffectHandle>(engine, "effect", "effect &opAssign(const effect &in)");
//   registerHandleMethods(engine, "effect", methods);   // natives take the handle first
#pragma once

#include <angelscript.h>

#include <new>
#include <span>

#include "scriptlib/registration_tables.h"

template <class Handle>
void constructHandle(void* memory) {
  new (memory) Handle();
}

template <class Handle>
void destructHandle(Handle* handle) {
  handle->~Handle();
}

template <class Handle>
Handle& assignHandle(const Handle& other, Handle* self) {
  self->assign(other);
  return *self;
}

template <class Handle>
void registerHandleType(asIScriptEngine* engine, const char* name, const char* assignDeclaration) {
  requireRegistered(
      engine->RegisterObjectType(name, sizeof(Handle), asOBJ_VALUE | asGetTypeTraits<Handle>()),
      name);
  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(constructHandle<Handle>)},
      {asBEHAVE_DESTRUCT, "void f()", asFUNCTION(destructHandle<Handle>)}};
  registerBehaviours(engine, name, behaviours);
  const ScriptFunction assignment[] = {{assignDeclaration, asFUNCTION(assignHandle<Handle>)}};
  registerMethods(engine, name, assignment);
}

// Methods whose natives take the handle as their first argument.
inline void registerHandleMethods(asIScriptEngine* engine, const char* type,
                                  std::span<const ScriptFunction> methods) {
  for (const ScriptFunction& m : methods)
    requireRegistered(
        engine->RegisterObjectMethod(type, m.declaration, m.function, asCALL_CDECL_OBJFIRST),
        m.declaration);
}
