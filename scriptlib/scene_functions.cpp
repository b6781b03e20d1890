// The script functions that read the timeline: the timing and placement of the scene being
// processed, time tags, the end request, calls into the scriplets of indexed scenes, and the
// values of curve and path scenes.
#include <string>

#include "core/process_state.h"
#include "platform/shell/clock.h"
#include "script/script_manager.h"
#include "scriptlib/math_types.h"
#include "scriptlib/register_global_functions.h"
#include "scriptlib/registration_tables.h"
#include "timeline/demo.h"
#include "timeline/timeline_values.h"

namespace {

// These getters read process state at the moment of the call, so a script sees the values set for
// the scene being processed.
float getSceneStart() { return sceneStart; }
float getSceneEnd() { return sceneEnd; }
float getSceneProgress() { return sceneProgress; }
// timeGetTime counts milliseconds; dividing in double before narrowing keeps the fraction, so
// 123456 ms gives 123.456 seconds.
float getAbsoluteTime() { return static_cast<float>(static_cast<double>(timeGetTime()) / 1000.0); }
vector3 getScenePos() { return scriptPosition; }
vector3 getSceneScale() { return scriptScale; }
vector3 getSceneRot() { return scriptRotation; }
vector3 getSceneDir() { return scriptDirection; }
vector3 getSceneUp() { return scriptUp; }
float getTimeTag(const std::string& name) { return timeTagOrUnknown(name); }
// This only sets the flag; the script goes on running to the end of its current call.
void endDemo() { endRequested = true; }

// Only scriplets that a scene of the timeline carries may be called by name.
ScriptManager* managerForScene(const std::string& scriplet) {
  // A null result means nothing is called: there is no demo, no script manager, or the scriplet
  // name is not in sceneIndex. In each of these cases execSceneFunc and its variants do nothing.
  if (!theDemo || !theDemo->scriptManager) return nullptr;
  if (theDemo->sceneIndex.find(scriplet) == theDemo->sceneIndex.end()) return nullptr;
  return theDemo->scriptManager;
}

// The function name is passed on as given; the three exec variants differ only in the arguments
// they forward to the named function.
void execSceneFunc(const std::string& scriplet, const std::string& function) {
  if (ScriptManager* manager = managerForScene(scriplet)) {
    callSceneFunction(*manager, scriplet, function);
  }
}

void execSceneFunc1Float(const std::string& scriplet, const std::string& function, float value) {
  if (ScriptManager* manager = managerForScene(scriplet)) {
    callSceneFunction1Float(*manager, scriplet, function, value);
  }
}

void execSceneFunc1Float1Int(const std::string& scriplet, const std::string& function,
                             float value, int number) {
  if (ScriptManager* manager = managerForScene(scriplet)) {
    callSceneFunction1Float1Int(*manager, scriplet, function, value, number);
  }
}

// Reads the value stored under the name, whereas getCurveDataValue evaluates the named reachable
// curve at a chosen t.
float getCurveData(const std::string& name) { return curveValues[name]; }

float getCurveDataValue(const std::string& name, float t) {
  const auto curve = reachableCurves.find(name);
  // An unknown curve name gives 0.
  return curve == reachableCurves.end() ? 0.0f : curveValue(curve->second, t);
}

vector3 getPathData(const std::string& name) { return pathPositions[name]; }

// t runs 0..1 over the whole track; a track without keys stands where a new key would.
vector3 getPathDataValue(const std::string& name, float t) {
  const auto track = reachableKeyTracks.find(name);
  // An unknown track name gives the origin.
  if (track == reachableKeyTracks.end()) return vector3(0.0f, 0.0f, 0.0f);
  if (track->second.keys.empty()) return CameraKey().position;
  // For example, t = 0.5 on a track whose last key is at 8 gives the position at time 8 · 0.5 = 4.
  return pathPosition(track->second, t * lastKeyTime(track->second));
}

// Selector 0 gives reduceLodQuality and selector 1 gives pixelShaderQuality. Selectors 2 and 3
// always give 1, and any other number gives 0.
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
// These return the same values as selectors 0 and 1 of engineGetQualitySettings.
int engineGetQualitySettingsReduceLod() { return reduceLodQuality; }
int engineGetQualitySettingsPixShaders() { return pixelShaderQuality; }

}  // namespace

// The declarations name string and vector3, so both types must already be registered on this
// engine.
void registerSceneFunctions(asIScriptEngine* engine) {
  const ScriptFunction functions[] = {
      {"float getSceneStart()", asFUNCTION(getSceneStart)},
      {"float getSceneEnd()", asFUNCTION(getSceneEnd)},
      {"float getSceneProgress()", asFUNCTION(getSceneProgress)},
      {"float getAbsoluteTime()", asFUNCTION(getAbsoluteTime)},
      {"vector3 getScenePos()", asFUNCTION(getScenePos)},
      {"vector3 getSceneScale()", asFUNCTION(getSceneScale)},
      {"vector3 getSceneRot()", asFUNCTION(getSceneRot)},
      {"vector3 getSceneDir()", asFUNCTION(getSceneDir)},
      {"vector3 getSceneUp()", asFUNCTION(getSceneUp)},
      {"float getTimeTag(const string &in)", asFUNCTION(getTimeTag)},
      {"void endDemo()", asFUNCTION(endDemo)},
      {"void execSceneFunc(const string &in, const string &in)", asFUNCTION(execSceneFunc)},
      {"void execSceneFunc1Float(const string &in, const string &in, float)",
       asFUNCTION(execSceneFunc1Float)},
      {"void execSceneFunc1Float1Int(const string &in, const string &in, float, int)",
       asFUNCTION(execSceneFunc1Float1Int)},
      {"float getCurveData(const string &in)", asFUNCTION(getCurveData)},
      {"float getCurveDataValue(const string &in, float)", asFUNCTION(getCurveDataValue)},
      {"vector3 getPathData(const string &in)", asFUNCTION(getPathData)},
      {"vector3 getPathDataValue(const string &in, float)", asFUNCTION(getPathDataValue)},
      {"int engineGetQualitySettings(int)", asFUNCTION(engineGetQualitySettings)},
      {"int engineGetQualitySettings_ReduceLOD()", asFUNCTION(engineGetQualitySettingsReduceLod)},
      {"int engineGetQualitySettings_PixShaders()",
       asFUNCTION(engineGetQualitySettingsPixShaders)},
  };
  registerFunctions(engine, functions);
}
