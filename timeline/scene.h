// One scene of the timeline: a script scene, a camera, curve or path scene, or the placeholder
// of an included description.  Held by value in its layer; the `Demo` owns every scene.
#pragma once

#include <string>

#include "timeline/curve.h"
#include "timeline/key_track.h"

struct Scene {
  std::string name;        // unique key; the scene's script parameters are kept under it
  std::string scriplet;    // script file, "INCLUDE" for an include placeholder
  std::string parentName;  // the include whose transform is applied first
  float start = -1.0f;
  float end = -1.0f;  // -1 never ends
  std::string tagStart;
  std::string tagEnd;
  bool inited = false;
  bool begun = false;
  float includeLength = 0.0f;
  float includeNaturalLength = 0.0f;
  bool compiled = true;
  bool isCamera = false;
  KeyTrack keyTrack;
  bool isCurve = false;
  Curve curve;
  bool isPath = false;
  bool noScript = false;
  bool locked = false;
  bool enabled = true;

  bool isActiveAt(float t) const { return start <= t && (t <= end || end == -1.0f); }
  bool hasEndedAt(float t) const { return !(t <= end || end == -1.0f); }
  bool isScriptScene() const {
    return compiled && enabled && !isCamera && !isCurve && !isPath && !noScript;
  }
};
