// Registration of the typed handle arrays (see register_typed_arrays.h).
#include "scriptlib/register_typed_arrays.h"

#include "platform/gfx/d3d9.h"
#include "render/textures/texture_handle.h"
#include "scriptlib/handle_array.h"

void registerTypedArrays(asIScriptEngine* engine) {
  registerHandleArray<TextureHandle>(engine, "arrayTexture", "texture");
}
