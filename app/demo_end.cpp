// How a demo ends (see demo_end.h).
#include "app/demo_end.h"

#include "script/script_manager.h"
#include "timeline/demo.h"

bool scripletsCallEndDemo(const ScriptManager& manager) {
  for (const auto& [name, scriplet] : manager.scriplets) {
    // A plain substring search over each scriplet's whole text, so any occurrence of the text
    // counts.
    if (scriplet->fileText.find("endDemo(") != std::string::npos) return true;
  }
  return false;
}

std::string endlessScene(const Demo& demo) {
  for (const Layer& layer : demo.layers) {
    for (const Scene& scene : layer) {
      // The first endless scene found wins, searching layer by layer in order.
      if (scene.end < 0.0f) return scene.name;
    }
  }
  return {};
}
