// The script declarations of the trails.
#include "render/trails/register_trails.h"

#include <angelscript.h>

#include <new>

#include "render/trails/trails_natives.h"
#include "scriptlib/registration_tables.h"

namespace {

void constructTrails(void* memory) { new (memory) TrailsHandle(newTrails()); }
void destructTrails(TrailsHandle* handle) { handle->~TrailsHandle(); }
TrailsHandle& assignTrails(const TrailsHandle& other, TrailsHandle* self) {
  self->assign(other);
  return *self;
}

}  // namespace

void registerTrails(asIScriptEngine* engine) {
  requireRegistered(engine->RegisterObjectType("trails", sizeof(TrailsHandle),
                                               asOBJ_VALUE | asGetTypeTraits<TrailsHandle>()),
                    "trails");
  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(constructTrails)},
      {asBEHAVE_DESTRUCT, "void f()", asFUNCTION(destructTrails)}};
  registerBehaviours(engine, "trails", behaviours);
  const ScriptFunction assignment[] = {
      {"trails &opAssign(const trails &in)", asFUNCTION(assignTrails)}};
  registerMethods(engine, "trails", assignment);

  const ScriptFunction methods[] = {
      {"void registerTimePosition(int,float,vector3 &in)",
       asFUNCTION(trailsRegisterTimePosition)},
      {"void registerTimePositionSizeFactor(int,float,vector3 &in,float)",
       asFUNCTION(trailsRegisterTimePositionSizeFactor)},
      {"void draw(float,float,int,float)", asFUNCTION(trailsDraw)},
      {"void setMotion(vector3,float)", asFUNCTION(trailsSetMotion)},
      {"void erase(int)", asFUNCTION(trailsErase)}};
  for (const ScriptFunction& m : methods)
    requireRegistered(
        engine->RegisterObjectMethod("trails", m.declaration, m.function, asCALL_CDECL_OBJFIRST),
        m.declaration);

  const ScriptFunction functions[] = {
      {"void drawPolygonalTrails(vectorN &in,float)", asFUNCTION(drawPolygonalTrails)}};
  registerFunctions(engine, functions);
}
