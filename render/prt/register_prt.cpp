// The script declarations of the PRT interface.  newInstanceForMesh takes the mesh part's
// `mesh` type and is declared once that type is registered before this routine.
#include "render/prt/register_prt.h"

#include <angelscript.h>

#include <new>

#include "render/prt/prt_natives.h"
#include "scriptlib/handle_array.h"
#include "scriptlib/handle_registration.h"
#include "scriptlib/registration_tables.h"

namespace {

// Builds an empty handle in place, in memory the script engine owns and frees.
void constructPrt(void* memory) { new (memory) PrtHandle(); }
// Runs only the destructor, because the engine releases the memory itself.
void destructPrt(PrtHandle* handle) { handle->~PrtHandle(); }
PrtHandle& assignPrt(const PrtHandle& other, PrtHandle* self) {
  // Makes this handle share the other's entry.
  self->assign(other);
  return *self;
}

}  // namespace

void registerPrt(asIScriptEngine* engine) {
  // The type's size and traits must match PrtHandle, because scripts hold the handle by value.
  requireRegistered(
      engine->RegisterObjectType("prt", sizeof(PrtHandle), asOBJ_VALUE | asGetTypeTraits<PrtHandle>()),
      "prt");
  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(constructPrt)},
      {asBEHAVE_DESTRUCT, "void f()", asFUNCTION(destructPrt)}};
  registerBehaviours(engine, "prt", behaviours);
  const ScriptFunction assignment[] = {{"prt &opAssign(const prt &in)", asFUNCTION(assignPrt)}};
  registerMethods(engine, "prt", assignment);
  const ScriptFunction methods[] = {
      {"void renderEffect(effect& in)", asFUNCTION(prtRenderEffect)},
      {"void renderEffectWithTexture(effect& in)", asFUNCTION(prtRenderEffectWithTexture)},
      {"void renderEffectNoLightingUpdate(effect& in)", asFUNCTION(prtRenderEffectNoLightingUpdate)}};
  // The draw natives take a PrtHandle* first and are registered through registerHandleMethods.
  registerHandleMethods(engine, "prt", methods);

  const ScriptFunction functions[] = {
      {"prt createSharedPRT(string& in)", asFUNCTION(createSharedPRT)},
      {"prt createSharedPRTWithLighting(string& in,string& in)",
       asFUNCTION(createSharedPRTWithLighting)}};
  // Both factories return a handle into prtPool, so scripts using the same key share one entry.
  registerFunctions(engine, functions);
}

void registerPrtArray(asIScriptEngine* engine) {
  // A typed array of prt handles, exposed to scripts as `arrayPRT`.
  registerHandleArray<PrtHandle>(engine, "arrayPRT", "prt");
}
