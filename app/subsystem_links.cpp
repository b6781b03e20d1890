#include "app/subsystem_links.h"

#include "app/loader_screen.h"
#include "app/process_state.h"
#include "platform/gfx/d3d9.h"
#include "script/script_manager.h"
#include "store/rw_database.h"
#include "timeline/timeline_values.h"

namespace {
ScriptManager* scriptHost = nullptr;
}  // namespace

void createScriptHostAndDemo() {
  scriptHost = new ScriptManager();
}

// Until the timeline reads descriptions, a description that exists in the store loads.
bool loadDemoDescription(const std::string& fileName) {
  RwDataHandler_Text handler;
  RwTextHandle text;
  std::string missing;
  return activeStore->load(fileName, handler, text, 0, missing) && missing.empty();
}

void prepareDemo() {
  drawLoaderFrame(1.0f);
}

void setDemoTime(float seconds) {
  scriptHost->currentTime = seconds;
}

// Until the timeline draws its scenes, a frame is the scene bracket with the demo's default
// clear colour.
void renderDemoFrame() {
  device->BeginScene();
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(0, 0, 0, 64), 1.0f, 0);
  device->EndScene();
}

float demoSceneTime() {
  return sceneTime;
}

// Until the texture loader exists the loader screen shows its background only.
void loadLoaderTexture(const std::string&, TextureHandle&) {}
