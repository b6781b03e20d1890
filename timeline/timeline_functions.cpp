// The script functions that read the timeline: the timing and placement of the scene being
// processed, time tags, calls into the scriplets of indexed scenes, and the values of curve and
// path scenes.
#include "timeline/timeline_functions.h"

#include <string>

#include "core/timeline_values.h"
#include "script/call_site.h"
#include "script/script_manager.h"
#include "scriptlib/math_types.h"
#include "scriptlib/registration_tables.h"
#include "timeline/demo.h"
#include "timeline/reachable_tracks.h"

namespace {

// These getters return the shared timeline globals as they stand when the script calls; nothing in
// this file sets them.
float getSceneStart() { return sceneStart; }
float getSceneEnd() { return sceneEnd; }
float getSceneProgress() { return sceneProgress; }
vector3 getScenePos() { return scriptPosition; }
vector3 getSceneScale() { return scriptScale; }
vector3 getSceneRot() { return scriptRotation; }
vector3 getSceneDir() { return scriptDirection; }
vector3 getSceneUp() { return scriptUp; }
float getTimeTag(const std::string& name) {
  const float time = timeTagOrUnknown(name);
  // Warns only when the time is negative and globalTimeTags lacks the name, so a tag that exists
  // with a negative time passes silently; either way the value from timeTagOrUnknown is returned.
  if (time < 0.0f && globalTimeTags.count(name) == 0) {
    reportAtScriptCall(Severity::warning, "getTimeTag(\"" + name +
                                              "\"): the demo has no time tag of that name; -1 is returned");
  }
  return time;
}

// Only scriplets that a scene of the timeline carries may be called by name.
ScriptManager* managerForScene(const std::string& scriplet) {
  // Gives null when there is no demo, no script manager, or no scene indexed under the scriplet
  // name; each exec function then does nothing and reports nothing.
  if (!theDemo || !theDemo->scriptManager) return nullptr;
  if (theDemo->sceneIndex.find(scriplet) == theDemo->sceneIndex.end()) return nullptr;
  return theDemo->scriptManager;
}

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

float getCurveData(const std::string& name) { return curveValues[name]; }

// An unknown name gives 0; otherwise the curve that reachableCurves currently holds under the name
// is evaluated at t.
float getCurveDataValue(const std::string& name, float t) {
  const auto curve = reachableCurves.find(name);
  return curve == reachableCurves.end() ? 0.0f : curveValue(curve->second, t);
}

vector3 getPathData(const std::string& name) { return pathPositions[name]; }

// t runs 0..1 over the whole track; a track without keys stands where a new key would.
vector3 getPathDataValue(const std::string& name, float t) {
  const auto track = reachableKeyTracks.find(name);
  // An unknown name gives the origin, unlike an existing track without keys, which gives a default
  // CameraKey's position.
  if (track == reachableKeyTracks.end()) return vector3(0.0f, 0.0f, 0.0f);
  if (track->second.keys.empty()) return CameraKey().position;
  // t is scaled by the last key's time: for a track whose keys end at 8, t = 0.5 asks for the
  // position at 4.
  return pathPosition(track->second, t * lastKeyTime(track->second));
}

}  // namespace

void registerTimelineFunctions(asIScriptEngine* engine) {
  // Each declaration string has to match its C++ signature: const string &in binds to const
  // std::string&, and float and int pass by value.
  const ScriptFunction functions[] = {
      {"float getSceneStart()", asFUNCTION(getSceneStart)},
      {"float getSceneEnd()", asFUNCTION(getSceneEnd)},
      {"float getSceneProgress()", asFUNCTION(getSceneProgress)},
      {"vector3 getScenePos()", asFUNCTION(getScenePos)},
      {"vector3 getSceneScale()", asFUNCTION(getSceneScale)},
      {"vector3 getSceneRot()", asFUNCTION(getSceneRot)},
      {"vector3 getSceneDir()", asFUNCTION(getSceneDir)},
      {"vector3 getSceneUp()", asFUNCTION(getSceneUp)},
      {"float getTimeTag(const string &in)", asFUNCTION(getTimeTag)},
      {"void execSceneFunc(const string &in, const string &in)", asFUNCTION(execSceneFunc)},
      {"void execSceneFunc1Float(const string &in, const string &in, float)",
       asFUNCTION(execSceneFunc1Float)},
      {"void execSceneFunc1Float1Int(const string &in, const string &in, float, int)",
       asFUNCTION(execSceneFunc1Float1Int)},
      {"float getCurveData(const string &in)", asFUNCTION(getCurveData)},
      {"float getCurveDataValue(const string &in, float)", asFUNCTION(getCurveDataValue)},
      {"vector3 getPathData(const string &in)", asFUNCTION(getPathData)},
      {"vector3 getPathDataValue(const string &in, float)", asFUNCTION(getPathDataValue)},
  };
  registerFunctions(engine, functions);
}
