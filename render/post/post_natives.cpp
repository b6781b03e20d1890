/*
 * Checks a script's call to executePostProcess before the blur recipe runs. The order is the
 * handle, then texture A, then texture B (each must be set and a render target), then that A and B
 * differ, so only the first problem found is reported. A refusal is printed through the active
 * script context, with the scene found by matching the calling function's module against each
 * scriplet's.
 */
#include "render/post/post_natives.h"

#include <angelscript.h>

#include <cstdio>

#include "render/post/blur_recipe.h"
#include "script/script_manager.h"

namespace {

// The scene whose script is running the call, or null outside a script.
const Scriplet* callingScriplet(asIScriptContext* context) {
  const ScriptManager* manager = ScriptManager::instance();
  // Without an active context there is no function to trace, so the message carries no scene or
  // line.
  const asIScriptFunction* function = context != nullptr ? context->GetFunction() : nullptr;
  if (manager == nullptr || function == nullptr) return nullptr;
  // A linear search over the manager's scriplets, matched by module rather than by name.
  for (const auto& [name, scriplet] : manager->scriplets)
    if (scriplet->module == function->GetModule()) return scriplet.get();
  return nullptr;
}

void refuse(const char* problem) {
  asIScriptContext* context = asGetActiveContext();
  if (const Scriplet* scriplet = callingScriplet(context))
    std::fprintf(stderr, "scene %s, line %d: executePostProcess - %s; nothing done\n",
                 scriplet->name.c_str(), context->GetLineNumber(), problem);
  else
    std::fprintf(stderr, "executePostProcess - %s; nothing done\n", problem);
}

bool isRenderTarget(const TextureHandle& texture) {
  D3DSURFACE_DESC desc{};
  // Only level 0's usage flags are read; a texture whose description cannot be read counts as no
  // render target.
  return SUCCEEDED(texture->GetLevelDesc(0, &desc)) && (desc.Usage & D3DUSAGE_RENDERTARGET) != 0;
}

// The problem with one of the two textures, or null when it can be used.
const char* textureProblem(const TextureHandle& texture, bool isA) {
  if (!texture) return isA ? "texture A is empty" : "texture B is empty";
  if (!isRenderTarget(texture))
    return isA ? "texture A is not a render target" : "texture B is not a render target";
  return nullptr;
}

}  // namespace

void postProcessExecute(PostProcessHandle& self, TextureHandle& a, TextureHandle& b,
                        float intensity) {
  if (!self) return refuse("the postProcess is empty (made by createBlur?)");
  if (const char* problem = textureProblem(a, true)) return refuse(problem);
  if (const char* problem = textureProblem(b, false)) return refuse(problem);
  // The underlying textures are compared, so two script handles sharing one texture are refused
  // too.
  if (a.get() == b.get()) return refuse("A and B are the same texture");
  executePostProcess(*self.get(), a.get(), b.get(), intensity);
}
