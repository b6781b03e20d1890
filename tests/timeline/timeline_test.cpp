// The timeline's passes on the recording device: activity and progress at a scene's bounds,
// init/begin/end bookkeeping, pass and draw order, tag overrides, the state wrapping of entry
// points, scene transforms with include parents, the scene camera, and curve and path values.
#include <gtest/gtest.h>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/recording.h"
#include "tests/platform/gfx/recording_device.h"
#include "platform/math/d3dx_math.h"
#include "render/state/camera_state.h"
#include "render/state/state_trackers.h"
#include "tests/timeline/demo_fixture.h"
#include "render/prt/prt_handle.h"
#include "timeline/reachable_tracks.h"

namespace {

// Filled by the C++ callbacks below whenever a script calls them, so a test can check what each
// scene saw; SetUp empties it before every test.
inline std::vector<std::string> observations;

// Uses the tracked setter rather than the device, so the change is recorded in
// renderStateTracker(), whose value the render-state test reads during and after the frame.
void cullNone() { setTrackedRenderState(D3DRS_CULLMODE, D3DCULL_NONE); }
// Logs the tracker's cull mode as a number, tagged with the scene whose script is running; for
// example, "second cull 3" while D3DCULL_CCW (3) is in force.
void noteCull() {
  observations.push_back(currentSceneName + " cull " +
                         std::to_string(renderStateTracker().current(D3DRS_CULLMODE)));
}
// Reads the world matrix back from the device. _41, _42 and _43 are its translation row, and _22
// is its y scale when there is no rotation; for example, "own world 5 2 0 scale 3".
void noteWorld() {
  D3DMATRIX world;
  device->GetTransform(D3DTS_WORLD, &world);
  char text[160];
  std::snprintf(text, sizeof text, "%s world %g %g %g scale %g", currentSceneName.c_str(),
                world._41, world._42, world._43, world._22);
  observations.push_back(text);
}

// Makes the three callbacks callable from scripts as free cdecl functions; SetUp hands this
// routine to the ScriptManager under the name "observers".
__attribute__((no_sanitize("vptr"))) void registerObservers(asIScriptEngine* engine) {
  engine->RegisterGlobalFunction("void cullNone()", asFUNCTION(cullNone), asCALL_CDECL);
  engine->RegisterGlobalFunction("void noteCull()", asFUNCTION(noteCull), asCALL_CDECL);
  engine->RegisterGlobalFunction("void noteWorld()", asFUNCTION(noteWorld), asCALL_CDECL);
}

// Each entry point notes its own number, so "s:3" reads as preRender of scene s: init 1, begin 2,
// preRender 3, render 4, postRender 5, end 6.
constexpr const char* kEveryEntryPoint =
    "void init() { note(1); }\n"
    "void begin() { note(2); }\n"
    "void preRender(float t) { note(3); }\n"
    "void render(float t) { note(4); }\n"
    "void postRender(float t) { note(5); }\n"
    "void end() { note(6); }\n";

std::vector<float> loaderSteps;
void recordLoaderStep(float progress) { loaderSteps.push_back(progress); }

class TimelineTest : public DemoFolderTest {
 protected:
  void SetUp() override {
    DemoFolderTest::SetUp();
    static const ScriptRegistration routines[] = {{"note", registerNote},
                                                  {"observers", registerObservers}};
    // The previous demo goes first, because a Demo is built from manager.get() and must not
    // outlive the manager that is about to be replaced.
    demo.reset();
    manager = std::make_unique<ScriptManager>(routines);
    recording = std::make_unique<RecordingDevice>();
    ASSERT_NE(recording->get(), nullptr);
    // The timeline draws through this global, so every call in a frame lands in the recording that
    // tests read through gfx::recordedCalls.
    device = recording->get();
    demo = std::make_unique<Demo>(manager.get());
    write("all.scr", kEveryEntryPoint);
    observations.clear();
    loaderSteps.clear();
    // Cleared so that a callback installed by one test never fires in the next.
    loaderProgress = nullptr;
  }

  void TearDown() override {
    DemoFolderTest::TearDown();
    // The global is cleared before the recording that owns the device is destroyed.
    device = nullptr;
    recording.reset();
  }

  // The test sets the time instead of a clock, so each frame runs at exactly the demo time given.
  void frameAt(float t) {
    manager->currentTime = t;
    demo->frame();
  }

  // Hands back the notes made since the last call and leaves the list empty, so each expectation
  // sees the notes of one frame only.
  std::vector<std::string> takeNotes() { return std::exchange(notes, {}); }

  std::unique_ptr<RecordingDevice> recording;
};

using Notes = std::vector<std::string>;

// For layers({scene("s all.scr 2 5 0 0 0")}), the text is "6", one {LAYER block holding that
// scene, the given time tags, "no pool" and an empty lights block.
std::string layers(std::initializer_list<std::string> layerBlocks,
                   const std::string& tags = "") {
  std::string text = "6\n";
  for (const std::string& block : layerBlocks) text += "{LAYER\n" + block + "}LAYER\n";
  return text + "{TIMETAGS\n" + tags + "}TIMETAGS\nno pool\n{LIGHTS\n}LIGHTS\n";
}

// In these tests a header reads: name, script, start, end, number of parameter lines, then 1 for a
// camera, then 1 for a curve or 2 for a path.
std::string scene(const std::string& header, const std::string& parameters = "") {
  return "{SCENE\n" + header + "\n" + parameters + "}SCENE\n";
}

TEST_F(TimelineTest, ActivityProgressAndEndAtTheBounds) {
  ASSERT_TRUE(load(layers({scene("s all.scr 2 5 0 0 0")}))) << printed;

  frameAt(1.0f);
  EXPECT_EQ(takeNotes(), Notes{"s:1"});  // initialised by the first frame even when inactive

  frameAt(2.0f);
  // At the start bound, the scene begins and runs all three passes in the same frame. Progress is
  // (t − start)/(end − start): 0 here, (3.5 − 2)/3 = 0.5 at 3.5, and 1 at the end bound of 5,
  // which still counts as active.
  EXPECT_EQ(takeNotes(), (Notes{"s:2", "s:3", "s:4", "s:5"}));
  EXPECT_EQ(sceneProgress, 0.0f);

  frameAt(3.5f);
  EXPECT_EQ(takeNotes(), (Notes{"s:3", "s:4", "s:5"}));
  EXPECT_FLOAT_EQ(sceneProgress, 0.5f);

  frameAt(5.0f);
  EXPECT_EQ(takeNotes(), (Notes{"s:3", "s:4", "s:5"}));
  EXPECT_EQ(sceneProgress, 1.0f);
  EXPECT_EQ(sceneStart, 2.0f);
  EXPECT_EQ(sceneEnd, 5.0f);
  EXPECT_EQ(currentSceneName, "s");

  // Just past the end, only end() runs and no pass does; a later frame outside the scene adds
  // nothing.
  frameAt(5.01f);
  EXPECT_EQ(takeNotes(), Notes{"s:6"});
  frameAt(6.0f);
  EXPECT_EQ(takeNotes(), Notes{});

  // Back into the scene: begun again, ended again.
  frameAt(4.0f);
  // Coming back inside calls begin() again but not init(), which has already run.
  EXPECT_EQ(takeNotes(), (Notes{"s:2", "s:3", "s:4", "s:5"}));
  frameAt(7.0f);
  EXPECT_EQ(takeNotes(), Notes{"s:6"});
}

// An end of -1 keeps the scene active at any time after its start, with progress held at 0.
TEST_F(TimelineTest, EndlessSceneStaysActiveWithProgressZero) {
  ASSERT_TRUE(load(layers({scene("s all.scr 1 -1 0 0 0")}))) << printed;
  frameAt(1000.0f);
  EXPECT_EQ(takeNotes(), (Notes{"s:1", "s:2", "s:3", "s:4", "s:5"}));
  EXPECT_EQ(sceneProgress, 0.0f);
}

// Layers run in file order. Within a layer, scenes go by start time: a (start 0) comes before b
// and c (start 1), which keep their file order, and the second layer's scene comes last.
TEST_F(TimelineTest, PassOrderFollowsLayersThenStartTimes) {
  write("render.scr", "void render(float t) { note(4); }\n");
  ASSERT_TRUE(load(layers({scene("b render.scr 1 9 0 0 0") + scene("a render.scr 0 9 0 0 0") +
                               scene("c render.scr 1 9 0 0 0"),
                           scene("top render.scr 0 9 0 0 0")})))
      << printed;
  frameAt(2.0f);
  EXPECT_EQ(takeNotes(), (Notes{"a:4", "b:4", "c:4", "top:4"}));
}

// The __disabled parameter line switches a scene off; a scene whose script file is missing still
// loads but runs nothing.
TEST_F(TimelineTest, DisabledAndScriptlessScenesDoNotRun) {
  ASSERT_TRUE(load(layers({scene("off all.scr 0 9 1 0 0", "__disabled\n") +
                           scene("missing gone.scr 0 9 0 0 0")})))
      << printed;
  frameAt(1.0f);
  EXPECT_EQ(takeNotes(), Notes{});
}

// prepare() runs init() of the two scripted scenes up front, and the camera scene has no script.
// The loader reports two steps, and the first frame has no init left to do.
TEST_F(TimelineTest, InitRunsOnceWhenPreparedWithTheLoaderBar) {
  ASSERT_TRUE(load(layers({scene("a all.scr 5 9 0 0 0") + scene("b all.scr 6 9 0 0 0") +
                           scene("cam none 0 9 0 1 0", "1\n0 0 1 0 0 -5 0 0 0 0 1 0 0.1 100\n")})))
      << printed;
  loaderProgress = recordLoaderStep;
  demo->prepare();
  EXPECT_FALSE(demo->preparing);
  EXPECT_EQ(takeNotes(), (Notes{"a:1", "b:1"}));
  ASSERT_EQ(loaderSteps.size(), 2u);
  EXPECT_FLOAT_EQ(loaderSteps[0], 0.1f);
  EXPECT_FLOAT_EQ(loaderSteps[1], 0.55f);
  frameAt(1.0f);
  EXPECT_EQ(takeNotes(), Notes{});
}

TEST_F(TimelineTest, PreparationComputesThePrtPoolAndStopsAtAMissingMesh) {
  write("tri.x", "xof 0303txt 0032\nMesh {3;0;0;0;1;0;0;0;1;0;;1;3;0;1;2;;}");
  const std::string pool = "{PRTPOOL\nlit\ntri.x\n\n\nprt\n16 1 0 2 1\n0\n0 0\n}PRTPOOL\n";
  std::string text = layers({scene("a all.scr 0 9 0 0 0")});
  // The pool block takes the place of the "no pool" line, which is 8 characters with its newline.
  text.replace(text.find("no pool\n"), 8, pool);
  ASSERT_TRUE(load(text)) << printed;
  demo->prepare();
  EXPECT_FALSE(demo->preparing);
  ASSERT_EQ(prtPool.count("lit"), 1u);
  EXPECT_TRUE(prtPool.at("lit")->hasPrtData());
  EXPECT_EQ(prtPool.at("lit")->numCoeffs, 4);

  // With the entry pointing at a missing mesh, prepare() stops with preparing still true, and
  // stderr holds both the mesh loader's error and the demo file's own message.
  text.replace(text.find("tri.x"), 5, "gone.x");
  ASSERT_TRUE(load(text)) << printed;
  testing::internal::CaptureStderr();
  demo->prepare();
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(demo->preparing);
  EXPECT_NE(messages.find("Error: Error loading mesh"), std::string::npos) << messages;
  EXPECT_NE(messages.find("main.demo: error: PRT pool entry 'lit': its mesh 'gone.x' cannot be loaded"),
            std::string::npos)
      << messages;
}

TEST_F(TimelineTest, TagOverrides) {
  struct Case {
    const char* what;
    std::string parameters;
    float start, end;
  } cases[] = {
      {"both tags", "script_tag_start three\nscript_tag_end eight\n", 3.0f, 8.0f},
      {"start tag only", "script_tag_start three\n", 3.0f, 9.0f},
      {"no more than 0.1 s apart", "script_tag_start three\nscript_tag_end close\n", 1.0f, 9.0f},
      {"negative start", "script_tag_start before\n", 1.0f, 9.0f},
      {"unknown tag", "script_tag_start nowhere\n", 1.0f, 9.0f},
      {"value with a leading blank", "script_tag_start  three\n", 1.0f, 9.0f},
  };
  // The tags are three = 3, eight = 8, close = 3.05 and before = −2, against the scene's own 1..9.
  // A start tag alone moves only the start. An end tag at 3.05, within 0.1 s of the start tag,
  // drops both. A negative time, an unknown name or a value with an extra leading blank leaves the
  // bounds as they were.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The header's parameter-line count must match the case, so it is counted from the case text.
    int count = static_cast<int>(std::count(c.parameters.begin(), c.parameters.end(), '\n'));
    ASSERT_TRUE(load(layers({scene("s all.scr 1 9 " + std::to_string(count) + " 0 0",
                                   c.parameters)},
                            "three 3\neight 8\nclose 3.05\nbefore -2\n")))
        << printed;
    // The frame at 0.5 comes before the scene's start, yet the tags are already applied, so a
    // scene need not be active for them.
    frameAt(0.5f);
    const Scene& s = demo->findScene("s");
    EXPECT_FLOAT_EQ(s.start, c.start);
    EXPECT_FLOAT_EQ(s.end, c.end);
  }
}

TEST_F(TimelineTest, TaggedCameraKeepsItsLastKeyAtTheSceneDuration) {
  ASSERT_TRUE(load(layers({scene("cam none 1 9 2 1 0",
                                 "2\n0 1 1 0 0 -5 0 0 0 0 1 0 0.1 100\n"
                                 "0 4 1 0 0 -9 0 0 0 0 1 0 0.1 100\n")},
                          "three 3\n")))
      << printed;
  // A camera scene ignores its parameter count, so tags are set by hand here.
  Scene& camera = demo->findScene("cam");
  camera.tagStart = "three";
  // This first frame applies the tag and moves the start from 1 to 3; the expected first and last
  // key times are 3 and 6.
  frameAt(0.0f);
  EXPECT_FLOAT_EQ(camera.start, 3.0f);
  EXPECT_FLOAT_EQ(camera.keyTrack.keys.back().time, 6.0f);
  EXPECT_FLOAT_EQ(camera.keyTrack.keys.front().time, 3.0f);
}

TEST_F(TimelineTest, RenderStatesCarryToTheNextSceneAndAreUndoneAfterTheFrame) {
  write("sets.scr",
        "void preRender(float t) { cullNone(); }\n"
        "void render(float t) { cullNone(); }\n");
  write("reads.scr",
        "void preRender(float t) { noteCull(); }\n"
        "void render(float t) { noteCull(); }\n"
        "void postRender(float t) { noteCull(); }\n");
  ASSERT_TRUE(load(layers({scene("first sets.scr 0 9 0 0 0") + scene("second reads.scr 0 9 0 0 0")})))
      << printed;
  // The device starts at D3DCULL_CCW (3), so the value put back after the frame is known.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  frameAt(1.0f);
  // The change first makes in preRender does not reach second's preRender, which still sees 3. The
  // change first makes in render (D3DCULL_NONE, 1) does reach second's render and postRender.
  EXPECT_EQ(observations, (std::vector<std::string>{"second cull 3", "second cull 1",
                                                    "second cull 1"}));
  EXPECT_EQ(renderStateTracker().current(D3DRS_CULLMODE), D3DCULL_CCW);
  DWORD cull = 0;
  device->GetRenderState(D3DRS_CULLMODE, &cull);
  EXPECT_EQ(cull, D3DCULL_CCW);

  // The frame is bracketed by BeginScene/EndScene with the demo's clear colour right after the
  // begin, and the cull mode the first scene's render() left is put back after the end.
  const std::vector<std::string>& calls = gfx::recordedCalls(device);
  auto begin = std::find(calls.begin(), calls.end(), "BeginScene()");
  ASSERT_NE(begin, calls.end());
  ASSERT_NE(begin + 1, calls.end());
  EXPECT_EQ(*(begin + 1), "Clear(0, 0x00000003, 0xFF000040, 1, 0)");
  auto end = std::find(begin, calls.end(), "EndScene()");
  ASSERT_NE(end, calls.end());
  // 22 is D3DRS_CULLMODE and 3 is D3DCULL_CCW, so this is the cull mode being put back after
  // EndScene.
  EXPECT_NE(std::find(end, calls.end(), "SetRenderState(22, 3)"), calls.end());
}

TEST_F(TimelineTest, SceneTransformWithIncludeParent) {
  write("where.scr", "void render(float t) { noteWorld(); }\n");
  // A scene from an included file is named with its parent's name as a prefix, which is why it is
  // noted as "part.demo_inner".
  write("part.demo",
        layers({scene("inner where.scr 0 10 1 0 0", "script_pos_x 1\n")}));
  ASSERT_TRUE(load(layers({scene("part.demo INCLUDE:part.demo 0 10 1 0 0", "script_pos_x 5\n") +
                           scene("own where.scr 0 10 2 0 0",
                                 "script_pos_y 2\nscript_scal_y 3\n")})))
      << printed;
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // Setting an identity world before the frame keeps earlier transforms out of the readings.
  device->SetTransform(D3DTS_WORLD, &identity);
  frameAt(1.0f);
  // The included scene sits at its parent's translation plus its own; the own scene (drawn
  // next, without a parent) multiplies by the parent matrix left behind by the last include.
  EXPECT_EQ(observations, (std::vector<std::string>{"part.demo_inner world 6 0 0 scale 1",
                                                    "own world 5 2 0 scale 3"}));
  // scriptScale keeps the last scene's scale after the frame, while the device's world translation
  // reads 0 again.
  EXPECT_FLOAT_EQ(scriptScale.y, 3.0f);
  D3DMATRIX world;
  device->GetTransform(D3DTS_WORLD, &world);
  EXPECT_EQ(world._41, 0.0f);
}

TEST_F(TimelineTest, CameraSceneSetsViewAndProjection) {
  ASSERT_TRUE(load(layers({scene("cam none 0 10 0 1 0",
                                 "-1 3 0 2\n"
                                 "0 0 1 0 0 -10 0 0 0 0 1 0 1 100 60 1\n"
                                 "0 4 1 0 4 -10 0 0 0 0 1 0 1 100 60 1\n")})))
      << printed;
  // The projection's aspect ratio comes from these globals, 800/600.
  screenWidth = 800;
  screenHeight = 600;
  // Halfway between the two keys in time, the camera's y is 2.
  frameAt(2.0f);
  EXPECT_FLOAT_EQ(cameraState.position.y, 2.0f);
  EXPECT_FLOAT_EQ(cameraState.fieldOfView, 60.0f);
  D3DXVECTOR3 eye(0, 2, -10), at(0, 0, 0), up(0, 1, 0);
  D3DXMATRIX view;
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMATRIX projection;
  // The device matrices are compared with ==, with no tolerance, so the expected ones must be
  // computed to the same bits.
  D3DXMatrixPerspectiveFovLH(&projection, 60.0f * 3.1416f / 180.0f, 800.0f / 600.0f, 1.0f,
                             100.0f);
  D3DXMATRIX deviceView, deviceProjection;
  device->GetTransform(D3DTS_VIEW, &deviceView);
  device->GetTransform(D3DTS_PROJECTION, &deviceProjection);
  EXPECT_TRUE(deviceView == view);
  EXPECT_TRUE(deviceProjection == projection);
  EXPECT_TRUE(D3DXMATRIX(cameraState.lastView) == view);

  // An interactive camera is left alone.
  cameraState.interactive = true;
  // With interactive set, the frame at 4 leaves the position at 2 instead of following the keys.
  frameAt(4.0f);
  EXPECT_FLOAT_EQ(cameraState.position.y, 2.0f);
  cameraState.interactive = false;
}

TEST_F(TimelineTest, CurveAndPathValuesEveryFrame) {
  ASSERT_TRUE(load(layers({scene("fade none 2 6 0 0 1", "1 2\n0 0 1\n1 10 1\n") +
                           scene("route none 2 6 0 0 2",
                                 "2\n0 0 1 0 0 0 0 0 0 0 1 0 0.1 100\n"
                                 "0 2 1 4 0 0 0 0 0 0 1 0 0.1 100\n")})))
      << printed;
  // The values are stored under each scene's name in curveValues and pathPositions, and both
  // scenes are counted as reachable tracks.
  frameAt(3.0f);
  EXPECT_FLOAT_EQ(curveValues.at("fade"), 2.5f);
  EXPECT_FLOAT_EQ(pathPositions.at("route").x, 2.0f);
  EXPECT_EQ(reachableCurves.count("fade"), 1u);
  EXPECT_EQ(reachableKeyTracks.count("route"), 1u);
  // Outside their time they are still evaluated.
  frameAt(10.0f);
  // Past the end, the curve reads 0 and the path reads x = 4.
  EXPECT_FLOAT_EQ(curveValues.at("fade"), 0.0f);
  EXPECT_FLOAT_EQ(pathPositions.at("route").x, 4.0f);
}

TEST_F(TimelineTest, TimeTagsReachScriptsEveryFrame) {
  // A layer with no scenes still loads, and any frame passes the time tags on to scripts.
  ASSERT_TRUE(load(layers({""}, "drop 8.25\n"))) << printed;
  frameAt(0.0f);
  EXPECT_EQ(timeTagOrUnknown("drop"), 8.25f);
  // A name that is not among the tags gives −1.
  EXPECT_EQ(timeTagOrUnknown("nothing"), -1.0f);
}

}  // namespace
