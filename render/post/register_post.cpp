// The script declarations of the post-processing interface.  `postProcess` is a value type
// whose assignment shares the recipe, as the handle's own assignment does.
#include "render/post/register_post.h"

#include <angelscript.h>

#include "render/post/blur_recipe.h"
#include "render/post/post_natives.h"
#include "scriptlib/handle_registration.h"
#include "scriptlib/registration_tables.h"

void registerPost(asIScriptEngine* engine) {
  registerHandleType<PostProcessHandle>(engine, "postProcess",
                                        "postProcess &opAssign(const postProcess &in)");

  const ScriptFunction functions[] = {
      {"postProcess createBlur(int,int,double)", asFUNCTION(createBlur)}};
  registerFunctions(engine, functions);

  const ScriptFunction methods[] = {
      {"void executePostProcess(texture &inout,texture &inout,float)",
       asFUNCTION(postProcessExecute)}};
  registerHandleMethods(engine, "postProcess", methods);
}
