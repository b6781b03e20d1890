// How the player drives the demo (see demo_driver.h).
#include "app/demo_driver.h"

#include "app/loader_screen.h"
#include "app/script_interface.h"
#include "core/timeline_values.h"
#include "script/script_manager.h"
#include "timeline/demo.h"

// Both objects are allocated with new and not deleted here; the ScriptManager is handed to the
// Demo's constructor.
void createScriptHostAndDemo() {
  ScriptManager* scriptManager = new ScriptManager(scriptInterface());
  new Demo(scriptManager);
}

bool loadDemoDescription(const std::string& fileName) {
  return theDemo->load(fileName, "", nullptr);
}

void prepareDemo() {
  // Set before prepare() runs, so the loader frame is in place for the whole preparation.
  loaderProgress = drawLoaderFrame;
  theDemo->prepare();
}

void setDemoTime(float seconds) {
  theDemo->scriptManager->currentTime = seconds;
}

void renderDemoFrame() {
  theDemo->frame();
}

float demoSceneTime() {
  return sceneTime;
}

float demoTime() { return theDemo->scriptManager->currentTime; }

// A negative lastSceneEnd() means some scene is endless, so this stays false; with a last end of
// 12.0, a time of 12.0 is not over yet and 12.01 is.
bool timelineIsOver() {
  const float last = theDemo->lastSceneEnd();
  return last >= 0.0f && demoTime() > last;
}
