// The script declarations of the skinned-mesh interface.
#include "render/skinned_meshes/register_skinned_meshes.h"

#include <angelscript.h>

#include "render/skinned_meshes/skinned_mesh_natives.h"
#include "scriptlib/handle_registration.h"
#include "scriptlib/registration_tables.h"

// The type is registered first, because the factory and the methods name it in their declarations.
void registerSkinnedMeshes(asIScriptEngine* engine) {
  // Registers `skinnedMesh` as a handle type, with assignment declared under the exact declaration
  // given.
  registerHandleType<SkinnedMeshHandle>(engine, "skinnedMesh",
                                        "skinnedMesh &opAssign(const skinnedMesh &in)");
  // The factory takes the string by value and returns a handle held by value.
  const ScriptFunction functions[] = {
      {"skinnedMesh createSkinnedMeshFromFile(string)", asFUNCTION(createSkinnedMeshFromFile)},
  };
  registerFunctions(engine, functions);
  // The natives take the handle as their first argument.
  const ScriptFunction methods[] = {
      {"void draw(float)", asFUNCTION(skinnedMeshDraw)},
      {"void setOverloadMaterial(int)", asFUNCTION(skinnedMeshSetOverloadMaterial)},
      {"void setOverloadTexture(int)", asFUNCTION(skinnedMeshSetOverloadTexture)},
  };
  // Each method is checked with requireRegistered, labelled by its declaration, so a failed
  // registration names the declaration that failed.
  for (const ScriptFunction& m : methods)
    requireRegistered(engine->RegisterObjectMethod("skinnedMesh", m.declaration, m.function,
                                                   asCALL_CDECL_OBJFIRST),
                      m.declaration);
}
