// The timeline's passes: preparation (every scene's init() behind the loader bar, then the PRT
// pool meshes) and the frame (update, draw and post passes over the layers), with the scene
// transforms, the scene camera and the per-frame curve and path values.  Reading the
// description is demo_description.cpp's job.
#include <algorithm>
#include <cstdlib>

#include "core/process_state.h"
#include "platform/gfx/d3d9.h"
#include "platform/math/d3dx_math.h"
#include "platform/shell/message_box.h"
#include "render/prt/prt_compute.h"
#include "render/state/camera_state.h"
#include "render/state/clear_color.h"
#include "render/state/light_schemes.h"
#include "render/state/state_trackers.h"
#include "script/script_manager.h"
#include "timeline/demo.h"
#include "core/diagnostics.h"
#include "core/timeline_values.h"
#include "timeline/reachable_tracks.h"

// Runs the timeline. The constructor registers the object as theDemo and seeds layer 0 with a
// DemoPath scene from 0 to 45. `addSceneToLayer` keeps each layer ordered by start time and
// refreshes sceneIndex, which `findScene` checks by name. `prepare()` runs each counted scene's
// init while advancing the loader bar, then loads the PRT pool meshes. `frame()` refreshes the
// curve and path values and runs init, begin and preRender for the active script scenes. Inside
// BeginScene and EndScene it then draws cameras and scenes in layer order, and finally calls
// postRender and end.
Demo* theDemo = nullptr;
// Left null, `prepare()` makes no progress reports.
void (*loaderProgress)(float progress) = nullptr;

namespace {

// The thirteen placement parameters a scene may carry, read from its extern records the way
// the sync reads a float ("%f": leading blanks skipped; a text that is no number leaves the
// value as it was).
class ScenePlacement {
 public:
  // The enumerators index kNames and texts_ one for one, and fieldCount sizes both arrays.
  enum Field { posX, posY, posZ, scaleX, scaleY, scaleZ, rotX, rotY, rotZ, dirX, dirY, dirZ,
               upX, upY, upZ, fieldCount };

  void read(const std::vector<ExternVariable>& records) {
    static constexpr const char* kNames[fieldCount] = {
        "script_pos_x",  "script_pos_y",  "script_pos_z", "script_scal_x", "script_scal_y",
        "script_scal_z", "script_rot_x",  "script_rot_y", "script_rot_z",  "script_dir_x",
        "script_dir_y",  "script_dir_z",  "script_up_x",  "script_up_y",   "script_up_z"};
    for (const ExternVariable& record : records) {
      // The prefix test skips most records before any of the name compares.
      if (record.name.compare(0, 7, "script_") != 0) continue;
      for (int field = 0; field < fieldCount; ++field) {
        // The first record of a name is the one a lookup by name finds.
        if (!texts_[field] && record.name == kNames[field]) {
          texts_[field] = &record.value;
          break;
        }
      }
    }
  }

  // True when the scene has the parameter; `value` then holds it if its text is a number.
  bool take(Field field, float& value) const {
    if (!texts_[field]) return false;
    const char* text = texts_[field]->c_str();
    char* end = nullptr;
    const float parsed = std::strtof(text, &end);
    // strtof leaves `end` at the start when no number begins the text, so "abc" keeps the default
    // while "2.5xyz" gives 2.5.
    if (end != text) value = parsed;
    return true;
  }

 private:
  const std::string* texts_[fieldCount] = {};
};

// Tagged times replace a scene's own times only when they span more than this.
constexpr float kMinimumTaggedLength = 0.1f;
// An approximation of pi over 180; a field of view of 45 becomes about 0.785 radians.
constexpr float kDegreesToRadians = 3.1416f / 180.0f;

// `frame()` captures the device state only on its first call, while `prepare()` captures it on
// every call and twice on its first.
bool frameCapturedDeviceState = false;
bool prepareCapturedDeviceState = false;

void setTimelineValues(const Scene& scene, float t) {
  sceneTime = t;
  sceneStart = scene.start;
  sceneEnd = scene.end;
  // Clamped to 0..1, so progress is 0 before the scene starts and 1 after it ends.
  sceneProgress = (t - scene.start) / (scene.end - scene.start);
  if (sceneProgress < 0.0f) sceneProgress = 0.0f;
  if (sceneProgress > 1.0f) sceneProgress = 1.0f;
  currentSceneName = scene.name;
}

// Entry points other than render() must not leave their states behind.
void callWrapped(ScriptManager& manager, const std::string& name, EntryPoint entry) {
  // The push and pop around the call undo any state the entry point changes.
  pushAllStates();
  callEntryPoint(name, manager, entry);
  popAllStates();
}

}  // namespace

// `::device` is the global device. The shared PRT pool and light schemes are emptied so a new demo
// starts with none.
Demo::Demo(ScriptManager* manager) : scriptManager(manager), device(::device) {
  theDemo = this;
  prtPool.clear();
  lightSchemes.clear();
  noScene.name = "NoScene";
  noScene.scriplet = "NoScriplet";
  Scene demoPath;
  demoPath.name = "DemoPath";
  demoPath.scriplet = "DemoPath";
  demoPath.start = 0.0f;
  demoPath.end = 45.0f;
  // DemoPath is in layer 0 before any description is read, so later layer-0 scenes starting at 0
  // go after it.
  addSceneToLayer(0, demoPath);
}

void Demo::ensureLayer(int32_t layerIndex) {
  // Negative indices are ignored, and layers only ever grow.
  if (layerIndex >= 0 && static_cast<size_t>(layerIndex) >= layers.size()) {
    layers.resize(static_cast<size_t>(layerIndex) + 1);
  }
}

int32_t Demo::addSceneToLayer(int32_t layerIndex, const Scene& scene) {
  // The index may equal the layer count, which appends a layer, but no more: with 2 layers, index
  // 2 adds a third and index 3 gives -1.
  if (layerIndex < 0 || static_cast<size_t>(layerIndex) > layers.size()) return -1;
  if (static_cast<size_t>(layerIndex) == layers.size()) layers.emplace_back();
  Layer& layer = layers[static_cast<size_t>(layerIndex)];
  // Taking the first scene that starts strictly later puts the new scene after all scenes with the
  // same start, so equal starts keep their order of insertion.
  auto later = std::find_if(layer.begin(), layer.end(), [&scene](const Scene& other) {
    return other.start > scene.start;
  });
  int32_t position = static_cast<int32_t>(later - layer.begin());
  layer.insert(later, scene);
  // Insertion shifts every later scene, so the whole layer is reindexed. A name that appears twice
  // in the layer ends up mapped to its later position.
  for (size_t i = 0; i < layer.size(); ++i) {
    sceneIndex[layer[i].name] = {layerIndex, static_cast<int32_t>(i)};
  }
  return position;
}

Scene& Demo::findScene(const std::string& name) {
  auto found = sceneIndex.find(name);
  if (found == sceneIndex.end()) return noScene;
  auto [layer, position] = found->second;
  // An index entry whose layer or position no longer exists, or whose slot now holds another name,
  // yields the shared noScene.
  if (layer < 0 || static_cast<size_t>(layer) >= layers.size() || position < 0 ||
      static_cast<size_t>(position) >= layers[static_cast<size_t>(layer)].size()) {
    return noScene;
  }
  Scene& scene = layers[static_cast<size_t>(layer)][static_cast<size_t>(position)];
  return scene.name == name ? scene : noScene;
}

void Demo::applySceneTransform(const std::string& name, bool asParent) {
  // The parent call does not set the device transform, so both the parent call and the scene's own
  // call save the same world.
  device->GetTransform(D3DTS_WORLD, &savedWorld);

  // With no records the scene gets no offset, unit scale, no rotation and no direction basis.
  D3DXVECTOR3 position(0.0f, 0.0f, 0.0f);
  D3DXVECTOR3 scale(1.0f, 1.0f, 1.0f);
  D3DXVECTOR3 rotation(0.0f, 0.0f, 0.0f);
  D3DXVECTOR3 direction(1.0f, 0.0f, 0.0f);
  D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  // One pass over the scene's records instead of a lookup by name per parameter: this runs for
  // every active scene in every pass of every frame.
  ScenePlacement placement;
  if (const std::vector<ExternVariable>* records = scriptManager->externsOf(name)) {
    placement.read(*records);
  }
  placement.take(ScenePlacement::posX, position.x);
  placement.take(ScenePlacement::posY, position.y);
  placement.take(ScenePlacement::posZ, position.z);
  placement.take(ScenePlacement::scaleX, scale.x);
  placement.take(ScenePlacement::scaleY, scale.y);
  placement.take(ScenePlacement::scaleZ, scale.z);
  // The Y and Z rotations, the rest of the direction and the up vector are read only when their X
  // field exists; a scene with only script_rot_y gets no rotation.
  const bool hasRotation = placement.take(ScenePlacement::rotX, rotation.x);
  if (hasRotation) {
    placement.take(ScenePlacement::rotY, rotation.y);
    placement.take(ScenePlacement::rotZ, rotation.z);
  }
  const bool hasDirection = placement.take(ScenePlacement::dirX, direction.x);
  if (hasDirection) {
    placement.take(ScenePlacement::dirY, direction.y);
    placement.take(ScenePlacement::dirZ, direction.z);
    placement.take(ScenePlacement::upX, up.x);
    placement.take(ScenePlacement::upY, up.y);
    placement.take(ScenePlacement::upZ, up.z);
  }
  // Only the scene's own call publishes its placement to the script globals; a parent's placement
  // is never published.
  if (!asParent) {
    scriptPosition = position;
    scriptScale = scale;
    scriptRotation = rotation;
    scriptDirection = direction;
    scriptUp = up;
  }

  D3DXMATRIX step;
  // Each step multiplies on the left. With D3DX row vectors a vertex therefore goes through scale,
  // the direction basis, the Z, Y and X rotations, the saved world, and finally the translation.
  D3DXMATRIX m = D3DXMATRIX(savedWorld) * *D3DXMatrixTranslation(&step, position.x, position.y,
                                                                 position.z);
  if (hasRotation) {
    m = *D3DXMatrixRotationX(&step, rotation.x) * m;
    m = *D3DXMatrixRotationY(&step, rotation.y) * m;
    m = *D3DXMatrixRotationZ(&step, rotation.z) * m;
  }
  if (hasDirection) {
    D3DXVECTOR3 side;
    D3DXVec3Cross(&side, &direction, &up);
    // The basis rows are the direction as x axis, up as y axis and their cross product as z axis.
    D3DXMATRIX basis(direction.x, direction.y, direction.z, 0.0f, up.x, up.y, up.z, 0.0f, side.x,
                     side.y, side.z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    m = basis * m;
  }
  m = *D3DXMatrixScaling(&step, scale.x, scale.y, scale.z) * m;

  if (asParent) {
    parentMatrix = m;
  } else {
    // The world set is parentMatrix times the scene's own matrix, and parentMatrix holds whatever
    // the last parent call computed.
    D3DXMATRIX world = D3DXMATRIX(parentMatrix) * m;
    device->SetTransform(D3DTS_WORLD, &world);
  }
}

void Demo::drawCamera(const Scene& scene, float t) {
  // The key track is sampled at the scene's local time.
  CameraFrame values = keyTrackValues(scene.keyTrack, t - scene.start);
  cameraState.position = values.position;
  cameraState.target = values.target;
  cameraState.up = values.up;
  cameraState.fieldOfView = values.fov;
  cameraState.nearPlane = values.nearPlane;
  cameraState.farPlane = values.farPlane;

  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  device->SetTransform(D3DTS_WORLD, &identity);

  D3DXVECTOR3 eye(values.position);
  D3DXVECTOR3 at(values.target);
  D3DXVECTOR3 up(values.up);
  D3DXMATRIX view;
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  device->SetTransform(D3DTS_VIEW, &view);

  D3DXMATRIX projection;
  // The aspect ratio is width times aspectFactor over height: the 32x24 capture mode with a factor
  // of 1 gives about 1.333.
  D3DXMatrixPerspectiveFovLH(&projection, values.fov * kDegreesToRadians,
                             (static_cast<float>(screenWidth) * values.aspectFactor) /
                                 static_cast<float>(screenHeight),
                             values.nearPlane, values.farPlane);
  device->SetTransform(D3DTS_PROJECTION, &projection);

  // The matrices are kept in cameraState as well as being set on the device.
  cameraState.lastView = view;
  cameraState.lastProjection = projection;
}

void Demo::updateCurvesAndPaths(float t) {
  // The curve maps are rebuilt on each call, while the key-track and path-position maps are only
  // overwritten.
  curveValues.clear();
  reachableCurves.clear();
  for (const Layer& layer : layers) {
    for (const Scene& scene : layer) {
      if (scene.isCurve) {
        reachableCurves[scene.name] = scene.curve;
        // The time is normalised to the scene's span: a scene from 10 to 20 at t = 15 samples 0.5,
        // and any time outside the span gives 0.
        curveValues[scene.name] = curveValue(scene.curve, (t - scene.start) /
                                                              (scene.end - scene.start));
      } else if (scene.isPath) {
        reachableKeyTracks[scene.name] = scene.keyTrack;
        pathPositions[scene.name] = pathPosition(scene.keyTrack, t - scene.start);
      }
    }
  }
}

void Demo::prepare() {
  preparing = true;
  if (!prepareCapturedDeviceState) {
    captureDeviceState();
    prepareCapturedDeviceState = true;
  }
  captureDeviceState();
  pushAllStates();

  updateCurvesAndPaths(0.0f);

  // Counted scenes are compiled ones that are not cameras, curves or paths. The total includes
  // noScript scenes, which the loop below skips.
  auto counted = [](const Scene& scene) {
    return scene.compiled && !scene.isCamera && !scene.isCurve && !scene.isPath;
  };
  int32_t total = 0;
  for (const Layer& layer : layers) {
    total += static_cast<int32_t>(std::count_if(layer.begin(), layer.end(), counted));
  }

  int32_t done = 0;
  for (Layer& layer : layers) {
    for (Scene& scene : layer) {
      if (!counted(scene) || scene.noScript) continue;
      sceneTime = 0.0f;
      sceneStart = scene.start;
      sceneEnd = scene.end;
      sceneProgress = 0.0f;
      currentSceneName = scene.name;
      if (loaderProgress != nullptr) {
        // Reported before each init: with 4 counted scenes the bar reads 0.1, 0.325, 0.55 and
        // 0.775. With no counted scenes nothing is reported, so the division never runs.
        loaderProgress(static_cast<float>(done) / static_cast<float>(total) * 0.9f + 0.1f);
      }
      if (!scene.inited) {
        callWrapped(*scriptManager, scene.name, EntryPoint::init);
        scene.inited = true;
      }
      ++done;
    }
  }

  for (auto& [key, entry] : prtPool) {
    // The first mesh that fails names its include file (or main.demo), shows a message box and
    // returns with preparing still true, after which `frame()` does nothing.
    if (entry && !preparePrtPoolEntry(*entry.get())) {
      const std::string declaredIn = entry->includeFile.empty() ? "main.demo" : entry->includeFile;
      reportDiagnostic({Severity::error, declaredIn, 0, 0,
                        "PRT pool entry '" + key + "': its mesh '" + entry->meshFile +
                            "' cannot be loaded",
                        ""});
      shell::showMessageBox("Error loading mesh", "Error", 0);
      return;
    }
  }
  preparing = false;
}

void Demo::applyTagOverrides(Scene& scene) {
  // A scene with no tags keeps its times, and its key track is left untouched.
  if (scene.tagStart.empty() && scene.tagEnd.empty()) return;
  float s = scene.start;
  float e = scene.end;
  if (!scene.tagStart.empty()) s = timeTagOrUnknown(scene.tagStart);
  if (!scene.tagEnd.empty()) e = timeTagOrUnknown(scene.tagEnd);
  const std::pair<const char*, const std::string*> fields[] = {
      {"script_tag_start", &scene.tagStart}, {"script_tag_end", &scene.tagEnd}};
  for (const auto& [field, tag] : fields) {
    // Each tag that names no entry in timeTags gives one warning per frame.
    if (tag->empty() || timeTags.count(*tag) != 0) continue;
    Diagnostic diagnostic;
    diagnostic.severity = Severity::warning;
    diagnostic.text = "scene '" + scene.name + "', field " + field + ": the demo has no time tag '" +
                      *tag + "'; the scene keeps its own times";
    reportDiagnostic(diagnostic);
  }
  // The start must be non-negative and the span over 0.1; tags giving 5 and 5.05 are ignored.
  if (s + kMinimumTaggedLength < e && s >= 0.0f) {
    scene.start = s;
    scene.end = e;
  }
  // The track's last key stays at the scene's duration, whether the tags were taken or not.
  if (scene.isCamera || scene.isPath) {
    // The shift is the duration minus the last key's time: with tags 2 and 10 and the last key at
    // 6, it is 8 - 6 = 2. This runs every frame, so once the key sits at the duration the shift is
    // 0.
    shiftKeys(scene.keyTrack, (e - s) - lastKeyTime(scene.keyTrack));
  }
}

void Demo::frame() {
  // Nothing runs until `prepare()` has finished.
  if (preparing) return;
  if (!frameCapturedDeviceState) {
    captureDeviceState();
    frameCapturedDeviceState = true;
  }
  pushAllStates();
  const float t = scriptManager->currentTime;
  ScriptManager& manager = *scriptManager;

  updateCurvesAndPaths(t);
  // Gives scripts this frame's copy of the time tags.
  globalTimeTags = timeTags;

  for (Layer& layer : layers) {
    for (Scene& scene : layer) {
      if (scene.noScript) continue;
      // Tag overrides reach every scene with a script, cameras and paths included, before the
      // script-scene filter.
      applyTagOverrides(scene);
      if (!scene.isScriptScene()) continue;
      setTimelineValues(scene, t);
      // Init runs before the activity test, so every script scene is inited on the first frame
      // even when it is not yet active.
      if (!scene.inited) {
        callWrapped(manager, scene.name, EntryPoint::init);
        scene.inited = true;
      }
      if (!scene.isActiveAt(t)) continue;
      if (!scene.begun) {
        callWrapped(manager, scene.name, EntryPoint::begin);
        scene.begun = true;
      }
      // A separate push and pop keep preRender's states from reaching the next scene.
      pushAllStates();
      if (!scene.parentName.empty()) applySceneTransform(scene.parentName, true);
      applySceneTransform(scene.name, false);
      callEntryPoint(scene.name, manager, EntryPoint::preRender);
      restoreWorld(scene);
      popAllStates();
    }
  }

  // The list is reused across frames and names every compiled active scene, whatever its kind.
  activeSceneNames.clear();
  for (const Layer& layer : layers) {
    for (const Scene& scene : layer) {
      if (scene.compiled && scene.isActiveAt(t)) activeSceneNames.push_back(scene.name);
    }
  }
  shareGlobalExterns(manager, activeSceneNames);

  device->BeginScene();
  // Each colour component is masked to 0..255.
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                D3DCOLOR_ARGB(255, demoClearColor.red & 255, demoClearColor.green & 255,
                              demoClearColor.blue & 255), 1.0f, 0);

  for (const Layer& layer : layers) {
    for (const Scene& scene : layer) {
      // The enabled flag is tested only in this draw pass, so a disabled scene still gets its
      // preRender and postRender calls.
      if (!scene.compiled || !scene.enabled || scene.noScript) continue;
      setTimelineValues(scene, t);
      if (!scene.isActiveAt(t)) continue;
      if (scene.isCamera) {
        // An interactive camera leaves the view and projection as they are.
        if (!cameraState.interactive) drawCamera(scene, t);
      } else if (!scene.isCurve && !scene.isPath) {
        // States set by one scene's render() stay for the next scenes of this frame.
        if (!scene.parentName.empty()) applySceneTransform(scene.parentName, true);
        applySceneTransform(scene.name, false);
        callEntryPoint(scene.name, manager, EntryPoint::render);
        restoreWorld(scene);
      }
    }
  }

  for (Layer& layer : layers) {
    for (Scene& scene : layer) {
      if (!scene.isScriptScene()) continue;
      setTimelineValues(scene, t);
      if (scene.isActiveAt(t)) callWrapped(manager, scene.name, EntryPoint::postRender);
      // Clearing begun means a scene that becomes active again later gets begin once more.
      if (scene.hasEndedAt(t) && scene.begun) {
        callWrapped(manager, scene.name, EntryPoint::end);
        scene.begun = false;
      }
    }
  }

  device->EndScene();
  popAllStates();
}

void Demo::restoreWorld(const Scene& scene) {
  device->SetTransform(D3DTS_WORLD, &savedWorld);
  if (!scene.parentName.empty()) device->SetTransform(D3DTS_WORLD, &savedWorld);
}

float Demo::lastSceneEnd() const {
  float last = 0.0f;
  for (const Layer& layer : layers) {
    for (const Scene& scene : layer) {
      // Any scene with a negative end makes the whole result -1 at once.
      if (scene.end < 0.0f) return -1.0f;
      if (scene.end > last) last = scene.end;
    }
  }
  return last;
}
