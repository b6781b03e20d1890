// The `effect` type as scripts see it: every method under its script declaration, called from
// a compiled script on an effect read through the folder store.
#include <gtest/gtest.h>

#include <fstream>

#include "core/process_state.h"
#include "render/effects/effect_handle.h"
#include "render/effects/register_effects.h"
#include "render/textures/register_textures.h"
#include "store/rw_database_filesystem.h"
#include "tests/platform/gfx/offscreen_device.h"
#include "tests/scriptlib/script_runner.h"

namespace {

// Textures are registered first, so the effect methods that take texture arguments can name those
// types.
void registerTexturesAndEffects(asIScriptEngine* engine) {
  registerTextures(engine);
  registerEffects(engine);
}

// Every check in run returns its own negative code, so a failure shows which step broke; on
// success run returns fx.end(), expected to be 0.
TEST(EffectScript, ScriptsDrawWithEffectsThroughEveryMethod) {
  OffscreenDevice screen(8, 8);
  ASSERT_TRUE(screen);
  // The process-wide device and store are pointed at this test's objects and cleared again after
  // the run.
  device = screen.get();
  RwDatabaseFilesystem store;
  activeStore = &store;
  std::ofstream("script.fx") << R"(
float4 Rows[3]; float Fade; int Count; float4 Tint; float3 Dir; float4x4 M; float Values[3];
texture Image; texture Cube; texture Volume;
float4 P(float4 p : POSITION) : POSITION { return p; }
float4 C() : COLOR { return Tint * Fade + Rows[0] + Dir.x + M[0][0] + Values[1] + Count; }
technique Plain { pass { VertexShader = compile vs_2_0 P(); PixelShader = compile ps_2_0 C(); } }
)";
  ScriptRunner runner(registerTexturesAndEffects);
  // compile returns an empty string when the script builds; otherwise it returns the message the
  // failing assertion prints.
  ASSERT_EQ(runner.compile(R"(
    int run() {
      effect fx = createEffectFromFile("script.fx");
      effect none;
      effect copy;
      copy = fx;
      if (fx.isValid() == 0 || none.isValid() != 0 || copy.isValid() == 0) return -1;
      vectorN v(10);
      for (int i = 0; i < 10; i++) v.set(i, i + 1);
      fx.setParamVector4Array("Rows", v);
      fx.setParamVectorN("Values", v);
      fx.setParamFloat("Fade", 0.5);
      fx.setParamInt("Count", 2);
      fx.setParamColor("Tint", color(0.1, 0.2, 0.3, 0.4));
      fx.setParamVector("Dir", vector3(1, 2, 3));
      fx.setParamMatrix("M", matrix4());
      fx.setParamTexture("Image", createTexture(2, 2));
      fx.setParamCubeTexture("Cube", cubeTexture());
      fx.setParamFloat("Missing", 1);
      if (fx.validateTechnique("Plain") != 1 || fx.setTechnique("Plain") != 1) return -2;
      uint passes = 0;
      if (fx.begin(passes, 0) != 0 || passes != 1) return -3;
      if (fx.beginPass(0) != 0 || fx.commitChanges() != 0 || fx.endPass() != 0) return -4;
      if (fx.endNoCleanup() != 0) return -5;
      fx.cleanup();
      passes = 5;  // an invalid effect leaves it alone
      if (none.begin(passes, 0) != 0 || passes != 5) return -6;
      return fx.end();
    }
  )"), "");
  // run calls the script function found by its declaration and returns its int result.
  EXPECT_EQ(runner.run<int>("int run()"), 0);
  activeStore = nullptr;
  device = nullptr;
}

}  // namespace
