// The script declarations of the space partition.
#include "render/partition/register_partition.h"

#include <angelscript.h>

#include <new>

#include "render/partition/partition_natives.h"
#include "scriptlib/registration_tables.h"

namespace {

void constructBsp(void* memory) { new (memory) BspHandle(); }
void destructBsp(BspHandle* handle) { handle->~BspHandle(); }
BspHandle& assignBsp(const BspHandle& other, BspHandle* self) {
  self->assign(other);
  return *self;
}

}  // namespace

void registerPartition(asIScriptEngine* engine) {
  requireRegistered(engine->RegisterObjectType("bsp", sizeof(BspHandle),
                                               asOBJ_VALUE | asGetTypeTraits<BspHandle>()),
                    "bsp");
  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(constructBsp)},
      {asBEHAVE_DESTRUCT, "void f()", asFUNCTION(destructBsp)}};
  registerBehaviours(engine, "bsp", behaviours);
  const ScriptFunction assignment[] = {{"bsp &opAssign(const bsp &in)", asFUNCTION(assignBsp)}};
  registerMethods(engine, "bsp", assignment);

  const ScriptFunction methods[] = {
      {"int getClosestPoint(vector3)", asFUNCTION(bspGetClosestPoint)},
      {"void renderBoxTo(vector3)", asFUNCTION(bspRenderBoxTo)}};
  for (const ScriptFunction& m : methods)
    requireRegistered(
        engine->RegisterObjectMethod("bsp", m.declaration, m.function, asCALL_CDECL_OBJFIRST),
        m.declaration);

  const ScriptFunction functions[] = {
      {"bsp createSpacePartitionForNodes(vectorN &in)", asFUNCTION(createSpacePartitionForNodes)}};
  registerFunctions(engine, functions);
}
