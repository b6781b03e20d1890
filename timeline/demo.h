// The timeline: layers of timed scenes read from the demo description, and the per-frame passes
// that run the active scenes' script entry points, drive the camera and refresh the values
// scripts read (timeline_values.h).
//
// Use, once per process: `Demo demo(&scriptManager);` (it becomes `theDemo`), then
// `demo.load("main.demo", "", nullptr)` (false: the description is broken, messages went to
// standard output), `demo.prepare()` behind the loader screen, and `demo.frame()` every frame
// after the frame loop wrote the demo time into the ScriptManager.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/d3d9_types.h"
#include "timeline/scene.h"

class ScriptManager;
struct LineBuffer;

// The tokens that open a scene block, as written in the file (times not yet mapped).
struct SceneHeader {
  std::string name;
  std::string scriplet;
  float start = 0.0f;
  float end = 0.0f;
  int32_t paramCount = 0;
  int32_t camera = 0;
  int32_t kind = 0;
};
struct IDirect3DDevice9;

using Layer = std::vector<Scene>;
using SceneLocation = std::pair<int32_t, int32_t>;  // (layer, position)

class Demo {
 public:
  explicit Demo(ScriptManager* scriptManager);

  // Reads a description file from the active store.  `includePrefix` is empty at top level and
  // the include's file name for an included file; a non-null `scanMaxEnd` makes it a scan pass
  // that only raises *scanMaxEnd to the greatest scene end.
  bool load(const std::string& fileName, const std::string& includePrefix, float* scanMaxEnd);
  bool includeDemo(const std::string& fileName, float start, float duration, int32_t layerIndex);
  bool addScriptScene(const std::string& name, int32_t layerIndex, const std::string& scriplet,
                      float start, float end);
  std::string makeUniqueSceneName(const std::string& base) const;

  // Inserts after the scenes starting no later; -1 when the layer index is out of reach.
  int32_t addSceneToLayer(int32_t layerIndex, const Scene& scene);
  Scene& findScene(const std::string& name);

  void prepare();
  void frame();

  // The latest end of any scene, or -1 when a scene never ends (its END is -1).
  float lastSceneEnd() const;

  // Sets the world transform from the scene's placement parameters (or, as a parent, only
  // computes `parentMatrix`); the world before it is kept in `savedWorld`.
  void applySceneTransform(const std::string& name, bool asParent);
  void drawCamera(const Scene& scene, float t);
  void updateCurvesAndPaths(float t);

  ScriptManager* scriptManager;
  std::vector<Layer> layers;
  std::set<std::string> includedFiles;
  std::map<std::string, float> timeTags;
  std::map<std::string, std::string> tagSource;
  std::map<std::string, SceneLocation> sceneIndex;
  bool preparing = false;
  float timeOffset = 0.0f;
  float timeScale = 1.0f;
  int32_t layerBase = 0;
  std::string namePrefix;
  IDirect3DDevice9* device;
  D3DMATRIX savedWorld{};
  SceneLocation notFound{-1, -1};
  Scene noScene;

 private:
  bool readScene(std::istream& in, LineBuffer& line, int32_t layerCounter,
                 const std::string& includePrefix, float* scanMaxEnd);
  bool readSceneBody(std::istream& in, const SceneHeader& header, int32_t layerIndex,
                     const std::string& includePrefix);
  bool readParameterLines(std::istream& in, const std::string& sceneName, int32_t paramCount,
                          bool fromInclude);
  bool loadOldLayout(std::istream& in, int32_t version);
  void readTimeTags(std::istream& in, LineBuffer& line, const std::string& includePrefix);
  void ensureLayer(int32_t layerIndex);
  void applyTagOverrides(Scene& scene);
  void restoreWorld(const Scene& scene);
  void addSceneWithParameters(Scene scene, int32_t layerIndex);

  // The description file being read and the scene being read in it, for messages that name
  // the file, the line and the scene beside the system's own texts.
  struct Reading {
    std::string file;
    const std::string* text = nullptr;
    std::string scene;
  };
  void reportDescriptionError(std::istream& in, const std::string& text);

  Reading reading_;
  bool readingInclude = false;
  std::vector<std::string> activeSceneNames;  // kept to spare an allocation per frame
};

// The process-wide demo, set by the constructor.
extern Demo* theDemo;

// The loader bar of the start-up screen, advanced by `prepare()` (progress 0.1 to 1.0); the
// application installs it, none draws nothing.
extern void (*loaderProgress)(float progress);
