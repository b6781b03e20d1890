// Storage of the process-wide timeline values (see timeline_values.h).
#include "core/timeline_values.h"

float sceneTime = 0.0f;
float sceneStart = 0.0f;
float sceneEnd = 45.0f;
float sceneProgress = 0.0f;
std::string currentSceneName;
// The identity matrix, row by row, so placement before any included scene is processed changes
// nothing.
D3DMATRIX parentMatrix{{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};

D3DVECTOR scriptPosition{0.0f, 0.0f, 0.0f};
D3DVECTOR scriptScale{1.0f, 1.0f, 1.0f};
D3DVECTOR scriptRotation{0.0f, 0.0f, 0.0f};
// Direction along +x and up along +y until a scene sets its own.
D3DVECTOR scriptDirection{1.0f, 0.0f, 0.0f};
D3DVECTOR scriptUp{0.0f, 1.0f, 0.0f};

std::map<std::string, float> globalTimeTags;
std::map<std::string, float> curveValues;
std::map<std::string, D3DVECTOR> pathPositions;

float timeTagOrUnknown(const std::string& name) {
  auto found = globalTimeTags.find(name);
  // Uses find rather than operator[] so a lookup of an unknown tag adds no entry to the map.
  return found == globalTimeTags.end() ? -1.0f : found->second;
}
