// The one ordered list of script-interface registration routines (see script/registration.h for
// the order and how to add a routine).
#include "app/script_interface.h"

#include <cstring>

#include "audio/register_audio.h"
#include "physics/register_physics.h"
#include "render/effects/register_effects.h"
#include "render/fonts/register_fonts.h"
#include "render/geometry/register_geometry.h"
#include "render/meshes/register_meshes.h"
#include "render/partition/register_partition.h"
#include "render/post/register_post.h"
#include "render/prt/register_prt.h"
#include "render/skinned_meshes/register_skinned_meshes.h"
#include "render/state/register_render_state.h"
#include "render/textures/register_textures.h"
#include "render/trails/register_trails.h"
#include "script/script_natives.h"
#include "scriptlib/register_global_functions.h"
#include "scriptlib/register_math_types.h"
#include "scriptlib/register_strings.h"
#include "timeline/timeline_functions.h"

namespace {

// The array order is the registration order; later entries may rely on types registered by earlier
// ones.
constexpr ScriptRegistration kRegistrationList[] = {
    {"strings", registerStringType},
    {"math value types", registerMathTypes},
    {"textures", registerTextures},
    {"effects", registerEffects},
    {"meshes", registerMeshes},
    {"vertex buffers", registerVertexBuffers},
    {"skinned meshes", registerSkinnedMeshes},
    {"lines", registerLines},
    {"trails", registerTrails},
    {"fonts", registerFonts},
    {"render state and camera", registerRenderState},
    {"post-processing", registerPost},
    {"physics", registerPhysics},
    {"audio", registerAudio},
    {"space partition", registerPartition},
    {"PRT", registerPrt},
    {"texture arrays", registerTextureArray},
    {"mesh arrays", registerMeshArray},
    {"PRT arrays", registerPrtArray},
    {"physics arrays", registerPhysicsArray},
    {"timeline functions", registerTimelineFunctions},
    {"script host natives", registerScriptHostNatives},
    {"global functions", registerGlobalFunctions},
};

}  // namespace

// The span views a static array, so it remains valid for the life of the program.
std::span<const ScriptRegistration> scriptInterface() { return kRegistrationList; }

// Takes the prefix ending at the first entry whose name matches exactly; lastName must be a valid
// C string.
std::span<const ScriptRegistration> scriptInterfaceThrough(const char* lastName) {
  std::span<const ScriptRegistration> all = scriptInterface();
  // Linear scan, comparing names with strcmp. For "fonts", the prefix holds the first 10 entries,
  // from strings through fonts.
  for (size_t i = 0; i < all.size(); ++i) {
    if (std::strcmp(all[i].name, lastName) == 0) return all.first(i + 1);
  }
  // An unknown name yields the whole list, not an empty one.
  return all;
}
