// Render state through the recording device: tracker push and pop, the light-enable stack,
// the presets' exact call sequences and packed factors, colour packing, lights and light
// schemes, the camera, and the calls that are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "render/state/camera_functions.h"
#include "render/state/camera_state.h"
#include "render/state/light_material.h"
#include "render/state/light_schemes.h"
#include "render/state/render_state_functions.h"
#include "render/state/state_trackers.h"
#include "tests/render/state/process_device_fixture.h"

namespace {

class RenderStateTest : public ProcessDeviceTest {
 protected:
  void SetUp() override {
    ProcessDeviceTest::SetUp();
    // captureDeviceState reads the device's current values into the trackers; the cull-mode
    // default checked in the first test comes from here. Its own device calls are cleared next, so
    // every test compares only the calls it makes itself.
    captureDeviceState();
    recording.clearCalls();
  }
};

TEST_F(RenderStateTest, PopUndoesNewestFirstBackToTheMarkedValue) {
  const DWORD before = renderStateTracker().current(D3DRS_CULLMODE);
  EXPECT_EQ(before, D3DCULL_CCW);  // the device default, read by captureDeviceState
  pushRenderState();
  drawOp_noCull();
  drawOp_CWCull();
  popRenderState();
  // The pop replays the older values newest first: back to 1, the value before drawOp_CWCull, then
  // back to 3, the value held when the mark was pushed.
  EXPECT_EQ(calls(), (Calls{"SetRenderState(22, 1)", "SetRenderState(22, 2)",
                            "SetRenderState(22, 1)", "SetRenderState(22, 3)"}));
  EXPECT_EQ(renderStateTracker().current(D3DRS_CULLMODE), before);
  DWORD onDevice = 0;
  // The device, not only the tracker, ends on the marked value.
  device->GetRenderState(D3DRS_CULLMODE, &onDevice);
  EXPECT_EQ(onDevice, before);
}

TEST_F(RenderStateTest, StageTrackersUndoTheirOwnStage) {
  pushTextureStageState(1);
  textureOp_customAlphaStage(1, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
  // Discard the preset's calls so that only the pop's restores are compared; they come back in the
  // reverse order of the preset's sets.
  calls();
  popTextureStageState(1);
  // Back to the stage-1 defaults read at capture: ALPHAARG2 CURRENT, ALPHAARG1 TEXTURE,
  // ALPHAOP DISABLE.
  EXPECT_EQ(calls(), (Calls{"SetTextureStageState(1, 6, 1)", "SetTextureStageState(1, 5, 2)",
                            "SetTextureStageState(1, 4, 1)"}));
}

TEST_F(RenderStateTest, LightPopReappliesTheSetNowOnTopOfTheStack) {
  // As in a frame: a light is on, the frame pushes, an entry point pushes, changes lights and
  // pops.  The pop drops the entry's copy and reapplies the frame's: light 1 on, the rest off.
  enableLight(1, 1);
  // The first push stands for the frame and the second for the entry point; the enable changes
  // after them alter only the current set, not the copies.
  pushAllStates();
  pushAllStates();
  enableLight(3, 1);
  enableLight(1, 0);
  // Drop the enable calls so that only what the pop emits is examined.
  calls();
  popAllStates();
  const Calls entryPop = calls();
  const Calls frameLights = {"LightEnable(0, 0)", "LightEnable(1, 1)", "LightEnable(2, 0)",
                             "LightEnable(3, 0)", "LightEnable(4, 0)", "LightEnable(5, 0)",
                             "LightEnable(6, 0)", "LightEnable(7, 0)"};
  // The pop may emit other calls before the lights, so only its last eight are compared, one for
  // each light index 0 to 7 in order.
  ASSERT_GE(entryPop.size(), 8u);
  EXPECT_EQ(Calls(entryPop.end() - 8, entryPop.end()), frameLights);
  EXPECT_TRUE(lightEnableTracker().enabled[3]);  // the pop leaves the current set alone

  // The frame's own pop reapplies the copy captureDeviceState pushed: every light off.
  popAllStates();
  const Calls framePop = calls();
  ASSERT_GE(framePop.size(), 8u);
  // Each of the eight lights, in index order, is switched off.
  for (size_t i = 0; i < 8; ++i)
    EXPECT_EQ(framePop[framePop.size() - 8 + i], "LightEnable(" + std::to_string(i) + ", 0)");

  // With the stack empty every light goes off and nothing else breaks.
  popAllStates();
  // The second of these pops finds nothing left to pop; the test only needs it to end with light 7
  // going off.
  popAllStates();
  const Calls emptyPop = calls();
  ASSERT_GE(emptyPop.size(), 8u);
  EXPECT_EQ(emptyPop.back(), "LightEnable(7, 0)");
}

TEST_F(RenderStateTest, EnableLightAlwaysSwitchesLightingOn) {
  enableLight(0, 0);
  // The enable is written first, then lighting is turned on even though the light is being
  // disabled; the tracker still records light 0 as off.
  EXPECT_EQ(calls(), (Calls{"LightEnable(0, 0)", "SetRenderState(137, 1)"}));
  EXPECT_FALSE(lightEnableTracker().enabled[0]);
}

TEST_F(RenderStateTest, PresetsSetTheirStatesInOrder) {
  struct Case {
    const char* name;
    void (*apply)();
    Calls expected;
  };
  // The cases run one after another on the same device with no reset, and states such as (27, 1)
  // recur in consecutive lists, so each preset writes every one of its states rather than only
  // those that changed. drawOp_enableZ(5) and setSpecularEnabled(-1) show that any nonzero
  // argument goes out as 1. In textureOp_modulate, a first argument of 2 gives a stage-0 value of
  // 5 and 3 gives 6, while the second argument fills every byte of factor 60: 0.5 · 255 = 127.5
  // truncates to 0x7F, and 1 gives 0xFF.
  const Case cases[] = {
      {"textureOp_null", textureOp_null,
       {"SetTextureStageState(0, 1, 2)", "SetTextureStageState(0, 2, 2)",
        "SetTextureStageState(0, 4, 2)", "SetTextureStageState(0, 5, 2)",
        "SetTextureStageState(0, 28, 1)"}},
      {"textureOp_stdLighting", textureOp_stdLighting,
       {"SetTextureStageState(0, 1, 4)", "SetTextureStageState(0, 2, 2)",
        "SetTextureStageState(0, 3, 0)", "SetTextureStageState(0, 4, 2)",
        "SetTextureStageState(0, 5, 2)", "SetTextureStageState(0, 28, 1)",
        "SetRenderState(143, 1)"}},
      {"textureOp_modulate(2, 0.5)", [] { textureOp_modulate(2, 0.5f); },
       {"SetTextureStageState(0, 1, 5)", "SetTextureStageState(0, 2, 2)",
        "SetTextureStageState(0, 3, 3)", "SetRenderState(27, 1)", "SetRenderState(19, 5)",
        "SetRenderState(20, 6)", "SetRenderState(60, 2139062143)"}},  // 0x7F7F7F7F
      {"textureOp_modulate(3, 1)", [] { textureOp_modulate(3, 1.0f); },
       {"SetTextureStageState(0, 1, 6)", "SetTextureStageState(0, 2, 2)",
        "SetTextureStageState(0, 3, 3)", "SetRenderState(27, 1)", "SetRenderState(19, 5)",
        "SetRenderState(20, 6)", "SetRenderState(60, 4294967295)"}},
      {"textureOp_customColorStage", [] { textureOp_customColorStage(1, 7, 2, 1, 5); },
       {"SetTextureStageState(1, 1, 7)", "SetTextureStageState(1, 2, 2)",
        "SetTextureStageState(1, 3, 1)", "SetTextureStageState(1, 28, 5)",
        "SetTextureStageState(1, 11, 0)", "SetTextureStageState(0, 4, 2)",
        "SetTextureStageState(0, 5, 2)", "SetTextureStageState(1, 4, 1)",
        "SetTextureStageState(2, 1, 1)", "SetTextureStageState(2, 4, 1)"}},
      {"blendOp_colorBurn", blendOp_colorBurn,
       {"SetRenderState(19, 1)", "SetRenderState(20, 3)", "SetRenderState(27, 1)"}},
      {"blendOp_2stageModulateAlpha", blendOp_2stageModulateAlpha,
       {"SetTextureStageState(0, 1, 2)", "SetTextureStageState(0, 2, 2)",
        "SetTextureStageState(0, 4, 2)", "SetTextureStageState(0, 5, 2)",
        "SetTextureStageState(0, 28, 5)", "SetTextureStageState(1, 1, 3)",
        "SetTextureStageState(1, 3, 5)", "SetTextureStageState(1, 4, 2)",
        "SetTextureStageState(1, 5, 2)", "SetTextureStageState(1, 28, 1)",
        "SetRenderState(27, 1)", "SetRenderState(19, 5)", "SetRenderState(20, 6)",
        "SetTextureStageState(0, 11, 0)", "SetTextureStageState(1, 11, 0)"}},
      {"blendOp_null", blendOp_null,
       {"SetRenderState(19, 2)", "SetRenderState(20, 2)", "SetRenderState(27, 0)",
        "SetTextureStageState(0, 4, 2)", "SetTextureStageState(0, 5, 2)",
        "SetTextureStageState(0, 28, 1)"}},
      {"blendOp_additiveBlending", blendOp_additiveBlending,
       {"SetRenderState(19, 2)", "SetRenderState(20, 2)", "SetRenderState(27, 1)"}},
      {"blendOp_additiveBlendingNoSaturate", blendOp_additiveBlendingNoSaturate,
       {"SetRenderState(19, 10)", "SetRenderState(20, 2)", "SetRenderState(27, 1)"}},
      {"blendOp_additiveBlendingFactor(0.5)", [] { blendOp_additiveBlendingFactor(0.5f); },
       {"SetRenderState(19, 5)", "SetRenderState(20, 2)", "SetRenderState(27, 1)",
        "SetRenderState(60, 2130706432)",  // 127 << 24
        "SetTextureStageState(0, 1, 2)", "SetTextureStageState(0, 2, 2)",
        "SetTextureStageState(0, 4, 2)", "SetTextureStageState(0, 5, 3)",
        "SetTextureStageState(0, 28, 1)"}},
      {"blendOp_blend(0.25)", [] { blendOp_blend(0.25f); },
       {"SetRenderState(27, 1)", "SetRenderState(19, 5)", "SetRenderState(20, 6)",
        "SetRenderState(60, 1056964608)",  // trunc(63.75) = 63 → 0x3F000000
        "SetTextureStageState(0, 4, 2)", "SetTextureStageState(0, 5, 3)",
        "SetTextureStageState(0, 28, 1)"}},
      {"blendOp_alphaDecal", [] { blendOp_alphaDecal(0.7f); },
       {"SetRenderState(19, 5)", "SetRenderState(20, 6)", "SetRenderState(27, 1)"}},
      {"blendOp_writeAlphaValue(1)", [] { blendOp_writeAlphaValue(1.0f); },
       {"SetRenderState(60, 4278190080)", "SetTextureStageState(0, 4, 2)",
        "SetTextureStageState(0, 5, 3)"}},
      {"blendOp_decalTargetAlpha", blendOp_decalTargetAlpha,
       {"SetRenderState(19, 7)", "SetRenderState(20, 8)", "SetRenderState(27, 1)"}},
      {"drawOp_enableZ(5)", [] { drawOp_enableZ(5); }, {"SetRenderState(7, 1)"}},
      {"drawOp_enableZwrite(0)", [] { drawOp_enableZwrite(0); }, {"SetRenderState(14, 0)"}},
      {"drawOp_setWireframe(1)", [] { drawOp_setWireframe(1); },
       {"SetRenderState(8, 2)", "SetRenderState(175, 3206125978)"}},  // bits of -0.6f
      {"drawOp_setWireframe(0)", [] { drawOp_setWireframe(0); },
       {"SetRenderState(8, 3)", "SetRenderState(175, 0)"}},
      {"disableFog", disableFog, {"SetRenderState(28, 0)"}},
      {"enableTextureMatrix(2, 1)", [] { enableTextureMatrix(2, 1); },
       {"SetTextureStageState(2, 24, 3)"}},
      {"setSpecularEnabled(-1)", [] { setSpecularEnabled(-1); }, {"SetRenderState(29, 1)"}},
  };
  // calls() clears the list, so each comparison sees exactly one preset's calls.
  for (const Case& c : cases) {
    c.apply();
    EXPECT_EQ(calls(), c.expected) << c.name;
  }
}

TEST_F(RenderStateTest, ColoursArePackedByTruncation) {
  // The flag word follows the function: 1 for the colour buffer, 2 for depth, 3 for both. The
  // clears send alpha FF whatever alpha the colour had, while the ambient colour below keeps its
  // 0.5 alpha as 127. Here 0.5 · 255 = 127.5 truncates to 0x7F, giving 0xFFFF7F00.
  clearColorBuffer(color(1.0f, 0.5f, 0.0f, 0.0f));
  clearAllBuffers(color(0.2f, 0.4f, 0.6f, 0.0f));
  clearZBuffer();
  setGlobalAmbient(color(0.999f, 0.0f, 1.5f, 0.5f));
  // The fog colour packs to 0xFF00FF00. Start and end go out as the bit patterns of 2.0f and 10.0f
  // (0x40000000 and 0x41200000), not as rounded integers.
  enableFog(color(0.0f, 1.0f, 0.0f, 1.0f), 2.0f, 10.0f);
  EXPECT_EQ(calls(), (Calls{"Clear(0, 0x00000001, 0xFFFF7F00, 1, 0)",
                            // 0.2·255 = 51, 0.4·255 = 102, 0.6·255 = 153
                            "Clear(0, 0x00000003, 0xFF336699, 1, 0)",
                            "Clear(0, 0x00000002, 0xFFFFFFFF, 1, 0)",
                            // a 127, r 254, g 0, b trunc(382.5) & 255 = 126
                            "SetRenderState(139, 2147352702)", "SetRenderState(137, 1)",
                            "SetRenderState(28, 1)", "SetRenderState(34, 4278255360)",
                            "SetRenderState(35, 3)", "SetRenderState(36, 1073741824)",
                            "SetRenderState(37, 1092616192)"}));
}

TEST_F(RenderStateTest, PointLightWithoutAttenuationGetsConstantOne) {
  ScriptLight point;
  // bind enables the light at its index, sends the record and switches lighting on. Only the point
  // light reaches the device with Attenuation0 raised to 1; the directional light keeps 0.
  point.bind(2);
  ScriptLight directional;
  directional.record.Type = D3DLIGHT_DIRECTIONAL;
  directional.bind(3);
  EXPECT_EQ(calls(), (Calls{"LightEnable(2, 1)", "SetLight(2, 1)", "SetRenderState(137, 1)",
                            "LightEnable(3, 1)", "SetLight(3, 3)", "SetRenderState(137, 1)"}));
  D3DLIGHT9 onDevice{};
  device->GetLight(2, &onDevice);
  EXPECT_EQ(onDevice.Attenuation0, 1.0f);
  device->GetLight(3, &onDevice);
  EXPECT_EQ(onDevice.Attenuation0, 0.0f);
  // After bind, the ScriptLight's own enabled field stays 0; only the tracker records light 2 as
  // on.
  EXPECT_EQ(point.enabled, 0);
  EXPECT_TRUE(lightEnableTracker().enabled[2]);
}

TEST_F(RenderStateTest, LightSchemesBindEveryEntryAndGrow) {
  lightSchemes["two"] = {LightSchemeEntry{0, {1, 0, 0, 1}, {0, -1, 0}, 0.5f},
                         LightSchemeEntry{1, {0, 1, 0, 1}, {1, 2, 3}, 0.25f}};
  ScriptLight light;
  // Each entry is bound in turn to its own index and then enabled again, so every entry produces
  // bind's three calls followed by an enable and a lighting-on. Kind 0 reaches the device as a
  // directional light (3) and kind 1 as a point light, and the entry's last number ends up in
  // Theta.
  light.loadLightScheme("two");
  EXPECT_EQ(calls(),
            (Calls{"LightEnable(0, 1)", "SetLight(0, 3)", "SetRenderState(137, 1)",
                   "LightEnable(0, 1)", "SetRenderState(137, 1)", "LightEnable(1, 1)",
                   "SetLight(1, 1)", "SetRenderState(137, 1)", "LightEnable(1, 1)",
                   "SetRenderState(137, 1)"}));
  EXPECT_EQ(light.record.Type, D3DLIGHT_POINT);  // the last entry's values stay
  EXPECT_EQ(light.record.Theta, 0.25f);
  EXPECT_EQ(light.enabled, 1);

  light.loadLightScheme("absent");
  setLightSchemePos("absent", 2, vector3(1, 1, 1));
  EXPECT_TRUE(calls().empty());
  // A lookup of an unknown scheme sends nothing and adds no entry under that name.
  EXPECT_EQ(lightSchemes.count("absent"), 0u);

  lightSchemes["one"] = {LightSchemeEntry{1, {0, 0, 1, 1}, {5, 5, 5}, 0.1f}};
  // Setting index 3 of a one-entry scheme grows it to four. Entries 1 and 2 are filled with kind
  // 0, colour r 1 with alpha 0, vector (1, 0, …) and value 1.57; entry 3 takes the position, and
  // entry 0 keeps its own.
  setLightSchemePos("one", 3, vector3(7, 8, 9));
  const std::vector<LightSchemeEntry>& grown = lightSchemes["one"];
  ASSERT_EQ(grown.size(), 4u);
  for (int i : {1, 2}) {
    EXPECT_EQ(grown[i].kind, 0);
    EXPECT_EQ(grown[i].color.r, 1.0f);
    EXPECT_EQ(grown[i].color.a, 0.0f);
    EXPECT_EQ(grown[i].vector.x, 1.0f);
    EXPECT_EQ(grown[i].vector.y, 0.0f);
    EXPECT_EQ(grown[i].value, 1.57f);
  }
  EXPECT_EQ(grown[3].vector.z, 9.0f);
  EXPECT_EQ(grown[0].vector.x, 5.0f);
}

TEST_F(RenderStateTest, RefusedCallsChangeNothing) {
  ScriptLight unbound;
  // An unbound ScriptLight refuses to enable, and light indices outside 0 to 7 are refused, as are
  // stage 4 and negative stages.
  unbound.enable(1);
  enableLight(8, 1);
  enableLight(-1, 1);
  pushTextureStageState(4);
  popTextureStageState(-1);
  enableTextureMatrix(4, 1);
  textureOp_customColorStage(4, 2, 2, 2, 1);
  textureOp_customAlphaStage(-2, 2, 2, 2);
  setTextureMatrix(8, matrix4());
  // An index this large neither grows the scheme, as index 3 did above, nor sends anything.
  setLightSchemePos("one", 1 << 30, vector3(0, 0, 0));
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(unbound.enabled, 0);

  // An empty mark stack: the pop is ignored.
  while (renderStateTracker().markDepth() > 0) renderStateTracker().pop();
  calls();
  // The cull change is made and its call discarded, so the pop would have something to undo if it
  // acted on an empty stack.
  drawOp_noCull();
  calls();
  popRenderState();
  EXPECT_TRUE(calls().empty());
  // Put one mark back, so the tracker does not end the test with an empty stack.
  renderStateTracker().push();
}

TEST_F(RenderStateTest, PerspectiveUsesTheScreenAspectAndKeepsTheStoredProjection) {
  screenWidth = 800;
  screenHeight = 600;
  // A marker in the stored projection; the last checks show that setCameraPerspective changes the
  // device transform and the field of view, but not lastProjection.
  cameraState.lastProjection._11 = 42.0f;
  // The aspect argument of 1.0 is not what _11 uses: _11 comes out divided by the screen's 800 /
  // 600. With zn 0.1 and zf 100, _33 = 100 / 99.9 ≈ 1.001 and _43 ≈ −0.1001.
  setCameraPerspective(45.0f, 1.0f, 0.1f, 100.0f);
  D3DMATRIX projection{};
  device->GetTransform(D3DTS_PROJECTION, &projection);
  // The left-handed perspective: yScale = cot(fov / 2), xScale = yScale / aspect,
  // _33 = zf / (zf − zn), _34 = 1, _43 = −zn·zf / (zf − zn).
  const float fov = 45.0f * 3.1416f / 180.0f;
  const float yScale = 1.0f / std::tan(fov / 2.0f);
  EXPECT_NEAR(projection._22, yScale, 1e-5);
  EXPECT_NEAR(projection._11, yScale / (800.0f / 600.0f), 1e-5);
  EXPECT_NEAR(projection._33, 100.0f / 99.9f, 1e-5);
  EXPECT_NEAR(projection._43, -0.1f * 100.0f / 99.9f, 1e-5);
  EXPECT_EQ(projection._34, 1.0f);
  EXPECT_EQ(getCameraProjMatrix()._11, 42.0f);
  EXPECT_EQ(cameraState.fieldOfView, 45.0f);
}

TEST_F(RenderStateTest, CameraSettersAndTheOverridePair) {
  setCameraPos(vector3(0, 0, -5));
  setCameraTarget(vector3(0, 0, 0));
  setCameraUp(vector3(0, 1, 0));
  D3DMATRIX view{};
  // After the three setters, the device's view transform is the one for a camera at (0, 0, −5)
  // looking at the origin.
  device->GetTransform(D3DTS_VIEW, &view);
  // Looking down +z from z = −5: the view only translates by +5 along z.
  EXPECT_NEAR(view._11, 1.0f, 1e-6);
  EXPECT_NEAR(view._43, 5.0f, 1e-6);
  EXPECT_EQ(getCameraViewMatrix()._43, view._43);

  startCameraOverride();
  // During an override the camera does not report itself as interactive. The position change made
  // inside the override is dropped at endCameraOverride, which puts back z = −5 and the earlier
  // view on the device.
  EXPECT_EQ(isInteractiveCamera(), 0);
  setCameraPos(vector3(3, 3, 3));
  endCameraOverride();
  EXPECT_EQ(getCameraPos().z, -5.0f);
  device->GetTransform(D3DTS_VIEW, &view);
  EXPECT_NEAR(view._43, 5.0f, 1e-6);

  cameraState.interactive = true;  // an interactive camera keeps the setters out
  setCameraPos(vector3(9, 9, 9));
  // x keeps the 0 set before the override, because the setter was ignored.
  EXPECT_EQ(getCameraPos().x, 0.0f);
  cameraState.interactive = false;
}

}  // namespace
