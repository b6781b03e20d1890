// The global functions that read the player itself: its clock, the end request and the quality
// settings of the setup dialog.
#include <cstdint>

#include "core/process_state.h"
#include "platform/shell/clock.h"
#include "scriptlib/register_global_functions.h"
#include "scriptlib/registration_tables.h"

namespace {

// timeGetTime counts milliseconds; dividing in double before narrowing to float turns 123456 ms
// into 123.456 seconds.
float getAbsoluteTime() { return static_cast<float>(static_cast<double>(timeGetTime()) / 1000.0); }
// Only sets endRequested; nothing is stopped here.
void endDemo() { endRequested = true; }

// Selector 0 gives the level-of-detail setting and 1 the pixel-shader setting, as the two named
// functions below do; 2 and 3 always give 1, and any other selector, such as -1 or 4, gives 0.
int engineGetQualitySettings(int which) {
  switch (which) {
    case 0:
      return reduceLodQuality;
    case 1:
      return pixelShaderQuality;
    case 2:
    case 3:
      return 1;
    default:
      return 0;
  }
}
int engineGetQualitySettingsReduceLod() { return reduceLodQuality; }
int engineGetQualitySettingsPixShaders() { return pixelShaderQuality; }

}  // namespace

void registerPlayerFunctions(asIScriptEngine* engine) {
  const ScriptFunction functions[] = {
      {"float getAbsoluteTime()", asFUNCTION(getAbsoluteTime)},
      {"void endDemo()", asFUNCTION(endDemo)},
      {"int engineGetQualitySettings(int)", asFUNCTION(engineGetQualitySettings)},
      {"int engineGetQualitySettings_ReduceLOD()", asFUNCTION(engineGetQualitySettingsReduceLod)},
      {"int engineGetQualitySettings_PixShaders()",
       asFUNCTION(engineGetQualitySettingsPixShaders)},
  };
  registerFunctions(engine, functions);
}
