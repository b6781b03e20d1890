// The one ordered list of script-interface registration routines (see script/registration.h for
// the order and how to add a routine).
#include "app/script_interface.h"

#include <cstring>

#include "audio/register_audio.h"
#include "render/effects/register_effects.h"
#include "render/state/register_render_state.h"
#include "render/textures/register_textures.h"
#include "script/script_natives.h"
#include "scriptlib/register_global_functions.h"
#include "scriptlib/register_math_types.h"
#include "scriptlib/register_strings.h"
#include "timeline/timeline_functions.h"

namespace {

constexpr ScriptRegistration kRegistrationList[] = {
    {"strings", registerStringType},
    {"math value types", registerMathTypes},
    {"textures", registerTextures},
    {"effects", registerEffects},
    {"render state and camera", registerRenderState},
    {"audio", registerAudio},
    {"texture arrays", registerTextureArray},
    {"timeline functions", registerTimelineFunctions},
    {"script host natives", registerScriptHostNatives},
    {"global functions", registerGlobalFunctions},
};

}  // namespace

std::span<const ScriptRegistration> scriptInterface() { return kRegistrationList; }

std::span<const ScriptRegistration> scriptInterfaceThrough(const char* lastName) {
  std::span<const ScriptRegistration> all = scriptInterface();
  for (size_t i = 0; i < all.size(); ++i) {
    if (std::strcmp(all[i].name, lastName) == 0) return all.first(i + 1);
  }
  return all;
}
