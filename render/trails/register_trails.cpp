// The script declarations of the trails.
#include "render/trails/register_trails.h"

#include <angelscript.h>

#include <new>

#include "render/trails/trails_natives.h"
#include "scriptlib/handle_registration.h"

namespace {

// Placement-new into the memory the engine provides, so each default-constructed script `trails`
// value gets its own fresh, empty Trails rather than sharing one.
void constructTrails(void* memory) { new (memory) TrailsHandle(newTrails()); }

}  // namespace

void registerTrails(asIScriptEngine* engine) {
  registerHandleType<TrailsHandle>(engine, "trails", "trails &opAssign(const trails &in)",
                                   asFUNCTION(constructTrails));

  // Each native takes the handle as its first parameter, as trails_natives.h declares them, so
  // these register as methods of `trails`.
  const ScriptFunction methods[] = {
      {"void registerTimePosition(int,float,vector3 &in)",
       asFUNCTION(trailsRegisterTimePosition)},
      {"void registerTimePositionSizeFactor(int,float,vector3 &in,float)",
       asFUNCTION(trailsRegisterTimePositionSizeFactor)},
      {"void draw(float,float,int,float)", asFUNCTION(trailsDraw)},
      {"void setMotion(vector3,float)", asFUNCTION(trailsSetMotion)},
      {"void erase(int)", asFUNCTION(trailsErase)}};
  registerHandleMethods(engine, "trails", methods);

  // drawPolygonalTrails is a global, not a method: it draws one untapered tube from a flat list of
  // coordinates.
  const ScriptFunction functions[] = {
      {"void drawPolygonalTrails(vectorN &in,float)", asFUNCTION(drawPolygonalTrails)}};
  registerFunctions(engine, functions);
}
