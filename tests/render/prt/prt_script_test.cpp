// The `prt` type as scripts see it: shared entries by key and lighting name, the three draws
// on entries without data, and `arrayPRT`.
#include <gtest/gtest.h>

#include "render/effects/register_effects.h"
#include "render/prt/prt_compute.h"
#include "render/prt/prt_natives.h"
#include "render/prt/register_prt.h"
#include "render/textures/register_textures.h"
#include "tests/render/prt/prt_mesh_fixture.h"
#include "tests/scriptlib/script_runner.h"

namespace {

void registerPrtInterface(asIScriptEngine* engine) {
  registerTextures(engine);
  registerEffects(engine);
  registerPrt(engine);
  registerPrtArray(engine);
}

using PrtScriptTest = PrtFixture;

TEST_F(PrtScriptTest, ScriptsShareEntriesDrawAndKeepThemInArrays) {
  prtEffect();
  computedSquare("statue", 2, 64);
  LightSchemeEntry overhead;
  overhead.vector = {0.0f, 1.0f, 0.0f};
  lightSchemes["prt"] = {overhead};
  lookDown();
  ScriptRunner runner(registerPrtInterface);
  ASSERT_EQ(runner.compile(R"(
    effect fx;
    int draw() {
      fx = createEffectFromFile("prt.fx");
      prt statue = createSharedPRT("statue");
      prt none;
      statue.renderEffect(fx);
      none.renderEffectNoLightingUpdate(fx);
      return 1;
    }
    int share() {
      prt lit = createSharedPRTWithLighting("statue", "dusk");
      arrayPRT list(2);
      list.set(1, lit);
      list.set(5, lit);
      prt back;
      list.get(1, back);
      list.get(7, back);
      back.renderEffectNoLightingUpdate(fx);
      return 1;
    }
  )"),
            "");
  screen->BeginScene();
  EXPECT_EQ(runner.run<int>("int draw()"), 1);
  screen->EndScene();
  // A white cone as wide as a hemisphere straight above: the square shines white.
  EXPECT_EQ(centre(), 0xFFFFFFu);
  EXPECT_EQ(runner.run<int>("int share()"), 1);
  ASSERT_EQ(prtPool.size(), 1u);
  EXPECT_EQ(prtPool.at("statue")->lightingName, "dusk");
  EXPECT_EQ(lightSchemes.count("dusk"), 1u);
}

}  // namespace
