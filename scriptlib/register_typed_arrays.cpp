// Registration of the typed handle arrays (see register_typed_arrays.h).
#include "scriptlib/register_typed_arrays.h"

#include "platform/gfx/d3d9.h"
#include "render/textures/texture_handle.h"
#include "scriptlib/handle_array.h"

// An engine built from part of the registration list (a test's) may lack an element type;
// its array is then left out rather than registered half.
void registerTypedArrays(asIScriptEngine* engine) {
  if (engine->GetTypeInfoByName("texture")) {
    registerHandleArray<TextureHandle>(engine, "arrayTexture", "texture");
  }
}
