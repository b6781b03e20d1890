// The script declarations of the post-processing interface.  `postProcess` is a value type
// whose assignment shares the recipe, as the handle's own assignment does.
#include "render/post/register_post.h"

#include <angelscript.h>

#include <new>

#include "render/post/blur_recipe.h"
#include "render/post/post_natives.h"
#include "scriptlib/registration_tables.h"

namespace {

void constructPostProcess(void* memory) { new (memory) PostProcessHandle(); }
void destructPostProcess(PostProcessHandle* handle) { handle->~PostProcessHandle(); }
PostProcessHandle& assignPostProcess(const PostProcessHandle& other, PostProcessHandle* self) {
  self->assign(other);
  return *self;
}

}  // namespace

void registerPost(asIScriptEngine* engine) {
  requireRegistered(engine->RegisterObjectType("postProcess", sizeof(PostProcessHandle),
                                               asOBJ_VALUE | asGetTypeTraits<PostProcessHandle>()),
                    "postProcess");
  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(constructPostProcess)},
      {asBEHAVE_DESTRUCT, "void f()", asFUNCTION(destructPostProcess)}};
  registerBehaviours(engine, "postProcess", behaviours);
  const ScriptFunction assignment[] = {
      {"postProcess &opAssign(const postProcess &in)", asFUNCTION(assignPostProcess)}};
  registerMethods(engine, "postProcess", assignment);

  const ScriptFunction functions[] = {
      {"postProcess createBlur(int,int,double)", asFUNCTION(createBlur)}};
  registerFunctions(engine, functions);

  const char* execute = "void executePostProcess(texture &inout,texture &inout,float)";
  requireRegistered(engine->RegisterObjectMethod("postProcess", execute,
                                                 asFUNCTION(postProcessExecute),
                                                 asCALL_CDECL_OBJFIRST),
                    execute);
}
