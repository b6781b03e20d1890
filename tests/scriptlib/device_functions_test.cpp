// The math functions that meet the graphics device (perspective defaults from the viewport,
// view and projection transforms, the world matrix saved on a matrix stack) on the recording
// device, and the calls into other scenes' scriplets through the timeline's scene index.
#include <gtest/gtest.h>

#include <cmath>

#include "core/process_state.h"
#include "script/script_manager.h"
#include "scriptlib/register_global_functions.h"
#include "scriptlib/register_math_types.h"
#include "scriptlib/register_strings.h"
#include "timeline/timeline_functions.h"
#include "tests/platform/gfx/recording_device.h"
#include "tests/platform/math/ulps.h"
#include "tests/scriptlib/script_runner.h"
#include "timeline/demo.h"

namespace {

class ScriptDeviceFunctions : public ::testing::Test {
 protected:
  // The recording device replaces the global device for each test and the previous one is put back
  // in TearDown, so other tests keep their device.
  void SetUp() override {
    previousDevice = device;
    device = recording.get();
  }
  void TearDown() override { device = previousDevice; }

  RecordingDevice recording{TRUE, 64, 48};
  IDirect3DDevice9* previousDevice = nullptr;
  ScriptRunner runner;
};

// PerspectiveFovLH by its published definition.
D3DXMATRIX perspectiveByDefinition(float fovy, float aspect, float zn, float zf) {
  // A left-handed perspective: yScale is the cotangent of half the field of view, x is yScale /
  // aspect, and z maps zn to 0 and zf to 1.
  const float yScale = 1.0f / tanf(fovy / 2.0f);
  return D3DXMATRIX(yScale / aspect, 0, 0, 0, 0, yScale, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0,
                    (zf * zn) / (zn - zf), 0);
}

TEST_F(ScriptDeviceFunctions, PerspectiveZerosTakeDefaultsFromTheViewport) {
  // A 32x16 viewport gives an aspect of 2. The expected matrices show zeros taking field of view
  // 45, near 0.1 and far 100, while nonzero arguments (1.2 and 2) are kept.
  D3DVIEWPORT9 viewport{0, 0, 32, 16, 0.0f, 1.0f};
  recording->SetViewport(&viewport);
  ASSERT_EQ(runner.compile(R"(
    matrix4 defaults() { matrix4 m; m.perspective(0, 0, 0, 0); return m; }
    matrix4 someDefaults() { matrix4 m; m.perspective(1.2, 0, 2, 0); return m; }
  )"),
            "");
  const matrix4 defaults = runner.run<matrix4>("matrix4 defaults()");
  const D3DXMATRIX expected = perspectiveByDefinition(45.0f, 2.0f, 0.1f, 100.0f);
  expectMatrix(defaults, {expected.m[0][0], 0, 0, 0, 0, expected.m[1][1], 0, 0, 0, 0,
                          expected.m[2][2], 1, 0, 0, expected.m[3][2], 0},
               1);
  const D3DXMATRIX some = perspectiveByDefinition(1.2f, 2.0f, 2.0f, 100.0f);
  expectMatrix(runner.run<matrix4>("matrix4 someDefaults()"),
               {some.m[0][0], 0, 0, 0, 0, some.m[1][1], 0, 0, 0, 0, some.m[2][2], 1, 0, 0,
                some.m[3][2], 0},
               1);
}

TEST_F(ScriptDeviceFunctions, ViewAndProjectionTransforms) {
  // The tests expect kMatrixA and kMatrixB to hold the values of a() and b(). Each set must reach
  // the device transform, and each get must read it back.
  ASSERT_EQ(runner.compile(R"(
    matrix4 a() { return matrix4(10, 5, 7, 8, 11, 20, 16, 33, 19, -21, 30, 43, 2, 3, -4, -40); }
    matrix4 b() { return matrix4(1, 5, -8, -4, 2, 6, -7, -3, 3, 7, -6, -2, 4, 8, -5, -1); }
    void set() { setViewMatrix(a()); setProjectionMatrix(b()); }
    matrix4 view() { return getViewMatrix(); }
    matrix4 projection() { return getProjectionMatrix(); }
  )"),
            "");
  runner.run<void>("void set()");
  D3DXMATRIX onDevice;
  recording->GetTransform(D3DTS_VIEW, &onDevice);
  EXPECT_EQ(onDevice, kMatrixA);
  recording->GetTransform(D3DTS_PROJECTION, &onDevice);
  EXPECT_EQ(onDevice, kMatrixB);
  EXPECT_EQ(runner.run<matrix4>("matrix4 view()"), kMatrixA);
  EXPECT_EQ(runner.run<matrix4>("matrix4 projection()"), kMatrixB);
}

TEST_F(ScriptDeviceFunctions, WorldMatrixSavedAndRestoredOnTheStack) {
  // The world starts as A. Pushing, translating and updating, then popping must leave A on the
  // device. scaleLocal puts the scaling on the left, so the new world is scale(2) * A.
  recording->SetTransform(D3DTS_WORLD, &kMatrixA);
  ASSERT_EQ(runner.compile(R"(
    matrixStack s;
    void pushChangePop() {
      s.pushWM();
      s.translate(1, 2, 3);
      s.updateWorldMatrix();
      s.popWM();
    }
    matrix4 loaded() { matrixStack t; t.loadWorldMatrix(); return t.getTop(); }
    void scaledWorld() { matrixStack t; t.loadWorldMatrix(); t.scaleLocal(2, 2, 2); t.updateWorldMatrix(); }
  )"),
            "");
  runner.run<void>("void pushChangePop()");
  D3DXMATRIX world;
  recording->GetTransform(D3DTS_WORLD, &world);
  EXPECT_EQ(world, kMatrixA);
  EXPECT_EQ(runner.run<matrix4>("matrix4 loaded()"), kMatrixA);
  runner.run<void>("void scaledWorld()");
  recording->GetTransform(D3DTS_WORLD, &world);
  D3DXMATRIX scaling;
  EXPECT_EQ(world, *D3DXMatrixScaling(&scaling, 2, 2, 2) * kMatrixA);
}

// Strings and math types are registered before the timeline and global functions.
const ScriptRegistration kCoreLibrary[] = {{"strings", registerStringType},
                                           {"math value types", registerMathTypes},
                                           {"timeline functions", registerTimelineFunctions},
                                           {"global functions", registerGlobalFunctions}};

TEST(ScriptSceneCalls, ReachOnlyScripletsOfIndexedScenes) {
  // Only scenes listed in the demo's scene index can be called. target gains 1 + 2.5 * 10 + 1.5 *
  // 100 + 3 * 1000 = 3176. The unknown function is ignored, and the call into unindexed never runs
  // its endDemo(), so endRequested stays false.
  ScriptManager manager(kCoreLibrary);
  std::string errors;
  ASSERT_TRUE(compileScriplet("target", R"(
    void render(float t) {}
    float total = 0;
    void hit() { total += 1; }
    void hitFloat(float a) { total += a * 10; }
    void hitTwo(float a, float b) { total += a * 100 + b * 1000; }
  )",
                              manager, errors))
      << errors;
  ASSERT_TRUE(compileScriplet("unindexed", "void render(float t) {} void hit() { endDemo(); }",
                              manager, errors))
      << errors;
  ASSERT_TRUE(compileScriplet("caller", R"(
    void render(float t) {}
    void run() {
      execSceneFunc("target", "hit");
      execSceneFunc1Float("target", "hitFloat", 2.5);
      execSceneFunc1Float1Int("target", "hitTwo", 1.5, 3);
      execSceneFunc("target", "noSuchFunction");
      execSceneFunc("unindexed", "hit");
    }
  )",
                              manager, errors))
      << errors;
  Demo demo(&manager);
  demo.sceneIndex["target"] = {0, 0};
  demo.sceneIndex["caller"] = {0, 1};
  // endRequested is global, so it is cleared before the calls to make the final check mean
  // something.
  endRequested = false;

  callSceneFunction(manager, "caller", "run");

  asIScriptModule* target = manager.scriplets.at("target")->module;
  const int index = target->GetGlobalVarIndexByName("total");
  ASSERT_GE(index, 0);
  EXPECT_EQ(*static_cast<float*>(target->GetAddressOfGlobalVar(index)), 3176.0f);
  EXPECT_FALSE(endRequested);
}

}  // namespace
