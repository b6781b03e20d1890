// A resource handle (RwSmartPointer) registered as a script value type: empty when constructed,
// its assignment sharing the object as the handle's own assignment does, its destructor
// dropping one reference.
//
// Use, in a part's registration routine:
//   registerHandleType<MeshHandle>(engine, "mesh", "mesh &opAssign(const mesh &in)");
#pragma once

#include <angelscript.h>

#include <new>

#include "scriptlib/registration_tables.h"

template <class Handle>
struct HandleTypeNatives {
  static void construct(void* memory) { new (memory) Handle(); }
  static void destruct(Handle* handle) { handle->~Handle(); }
  static Handle& assign(const Handle& other, Handle* self) {
    self->assign(other);
    return *self;
  }
};

template <class Handle>
void registerHandleType(asIScriptEngine* engine, const char* name, const char* assignDeclaration) {
  using Natives = HandleTypeNatives<Handle>;
  requireRegistered(
      engine->RegisterObjectType(name, sizeof(Handle), asOBJ_VALUE | asGetTypeTraits<Handle>()),
      name);
  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(Natives::construct)},
      {asBEHAVE_DESTRUCT, "void f()", asFUNCTION(Natives::destruct)}};
  registerBehaviours(engine, name, behaviours);
  const ScriptFunction assignment[] = {{assignDeclaration, asFUNCTION(Natives::assign)}};
  registerMethods(engine, name, assignment);
}
