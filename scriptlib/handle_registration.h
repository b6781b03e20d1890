// Registration of a resource handle (an RwSmartPointer) as a script value type: constructed
// empty (or by a given constructor), destroyed, and assigned by sharing the object, as the
// handle's own assignment does; and of methods whose natives take the handle first.
//
// Use:
//   registerHandleType<TrailsHandle>(engine, "trails", "trails &opAssign(const trails &in)",
//                                    asFUNCTION(constructTrails));
//   registerHandleMethods(engine, "trails", methods);   // natives: f(TrailsHandle* self, ...)
#pragma once

#include <angelscript.h>

#include <new>
#include <span>

#include "scriptlib/registration_tables.h"

template <class Handle>
void constructEmptyHandle(void* memory) {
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

// `constructor` is called as `void f(void* memory)`; by default it leaves the handle empty.
template <class Handle>
void registerHandleType(asIScriptEngine* engine, const char* name, const char* assignDeclaration,
                        asSFuncPtr constructor = asFUNCTION(constructEmptyHandle<Handle>)) {
  requireRegistered(
      engine->RegisterObjectType(name, sizeof(Handle), asOBJ_VALUE | asGetTypeTraits<Handle>()),
      name);
  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", constructor},
      {asBEHAVE_DESTRUCT, "void f()", asFUNCTION(destructHandle<Handle>)}};
  registerBehaviours(engine, name, behaviours);
  const ScriptFunction assignment[] = {{assignDeclaration, asFUNCTION(assignHandle<Handle>)}};
  registerMethods(engine, name, assignment);
}

inline void registerHandleMethods(asIScriptEngine* engine, const char* type,
                                  std::span<const ScriptFunction> methods) {
  for (const ScriptFunction& m : methods)
    requireRegistered(
        engine->RegisterObjectMethod(type, m.declaration, m.function, asCALL_CDECL_OBJFIRST),
        m.declaration);
}
