// The process-wide values the timeline refreshes and the script functions read: the timing of
// the scene being processed, its own placement values, the time tags, and the per-frame values
// of curve and path scenes.  Written only by the timeline's `Demo` (frame, prepare); read by any part.
#pragma once

#include <map>
#include <string>

#include "platform/gfx/d3d9_types.h"

extern float sceneTime;
extern float sceneStart;
extern float sceneEnd;       // 45.0 until a scene is processed
extern float sceneProgress;  // clamped to 0..1
extern std::string currentSceneName;
extern D3DMATRIX parentMatrix;  // identity until an included scene is processed

// A scene's own placement as last read for it (not for its parent).
extern D3DVECTOR scriptPosition;
extern D3DVECTOR scriptScale;
extern D3DVECTOR scriptRotation;
extern D3DVECTOR scriptDirection;
extern D3DVECTOR scriptUp;

extern std::map<std::string, float> globalTimeTags;
extern std::map<std::string, float> curveValues;
extern std::map<std::string, D3DVECTOR> pathPositions;

// The time of a tag in `globalTimeTags`, -1.0 when there is no such tag.
float timeTagOrUnknown(const std::string& name);
