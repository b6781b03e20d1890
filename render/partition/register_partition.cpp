// The script declarations of the space partition.
#include "render/partition/register_partition.h"

#include <angelscript.h>

#include "render/partition/partition_natives.h"
#include "scriptlib/handle_registration.h"

// No script function or method is registered unless `bsp` exists first, so the type comes first.
void registerPartition(asIScriptEngine* engine) {
  registerHandleType<BspHandle>(engine, "bsp", "bsp &opAssign(const bsp &in)");

  // getClosestPoint returns −1 for an empty handle as well as for a partition built over no
  // points.
  const ScriptFunction methods[] = {
      {"int getClosestPoint(vector3)", asFUNCTION(bspGetClosestPoint)},
      {"void renderBoxTo(vector3)", asFUNCTION(bspRenderBoxTo)}};
  registerHandleMethods(engine, "bsp", methods);

  // The vectorN is read as x, y, z triples; values short of a full last triple are dropped.
  const ScriptFunction functions[] = {
      {"bsp createSpacePartitionForNodes(vectorN &in)", asFUNCTION(createSpacePartitionForNodes)}};
  registerFunctions(engine, functions);
}
