// Fixed-length script arrays of resource handles (`arrayTexture`, `arrayMesh`,
// `arrayPhysObj`, ...): the length is set at construction and never changes; elements are
// handles, so copying an array or an element shares the resources.
//
// Use, once the element type is registered on the engine:
//   registerHandleArray<TextureHandle>(engine, "arrayTexture", "texture");
// gives the script type with "void f()", "void f(int)", assignment, "void set(int, const
// texture &in)" and "void get(int, texture &out) const". A `set` outside the array is ignored;
// a `get` outside it leaves the native output as it was.
#pragma once

#include <angelscript.h>

#include <new>
#include <string>
#include <vector>

#include "scriptlib/registration_tables.h"

template <class Handle>
struct HandleArray {
  HandleArray() = default;
  explicit HandleArray(int length) : elements(length > 0 ? static_cast<size_t>(length) : 0) {}

  void set(int i, const Handle& handle) {
    if (i >= 0 && static_cast<size_t>(i) < elements.size()) elements[static_cast<size_t>(i)] = handle;
  }
  void get(int i, Handle& out) const {
    if (i >= 0 && static_cast<size_t>(i) < elements.size()) out = elements[static_cast<size_t>(i)];
  }

  std::vector<Handle> elements;
};

template <class Handle>
struct HandleArrayNatives {
  using Array = HandleArray<Handle>;
  static void constructEmpty(Array* self) { new (self) Array(); }
  static void constructSized(int length, Array* self) { new (self) Array(length); }
  static void constructCopy(const Array& other, Array* self) { new (self) Array(other); }
  static void destruct(Array* self) { self->~Array(); }
  static Array& assign(const Array& other, Array* self) { return *self = other; }
  static void set(int i, const Handle& handle, Array* self) { self->set(i, handle); }
  static void get(int i, Handle& out, const Array* self) { self->get(i, out); }
};

template <class Handle>
void registerHandleArray(asIScriptEngine* engine, const std::string& arrayName,
                         const std::string& elementName) {
  using Natives = HandleArrayNatives<Handle>;
  const char* type = arrayName.c_str();
  requireRegistered(
      engine->RegisterObjectType(type, sizeof(HandleArray<Handle>),
                                 asOBJ_VALUE | asGetTypeTraits<HandleArray<Handle>>()),
      type);
  const std::string copy = "void f(const " + arrayName + " &in)";
  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(Natives::constructEmpty)},
      {asBEHAVE_CONSTRUCT, "void f(int)", asFUNCTION(Natives::constructSized)},
      {asBEHAVE_CONSTRUCT, copy.c_str(), asFUNCTION(Natives::constructCopy)},
      {asBEHAVE_DESTRUCT, "void f()", asFUNCTION(Natives::destruct)},
  };
  registerBehaviours(engine, type, behaviours);
  const std::string assign = arrayName + " &opAssign(const " + arrayName + " &in)";
  const std::string set = "void set(int, const " + elementName + " &in)";
  const std::string get = "void get(int, " + elementName + " &out) const";
  const ScriptFunction methods[] = {
      {assign.c_str(), asFUNCTION(Natives::assign)},
      {set.c_str(), asFUNCTION(Natives::set)},
      {get.c_str(), asFUNCTION(Natives::get)},
  };
  registerMethods(engine, type, methods);
}
