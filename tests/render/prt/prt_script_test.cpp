// The `prt` type as scripts see it: shared entries by key and lighting name, the three draws
// on entries without data, and `arrayPRT`.
#include <gtest/gtest.h>

#include "render/effects/register_effects.h"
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
  ScriptRunner runner(registerPrtInterface);
  ASSERT_EQ(runner.compile(R"(
    int run() {
      effect fx = createEffectFromFile("prt.fx");
      prt statue = createSharedPRT("statue");
      prt lit = createSharedPRTWithLighting("statue", "dusk");
      prt none;
      statue.renderEffect(fx);
      lit.renderEffectWithTexture(fx);
      none.renderEffectNoLightingUpdate(fx);
      arrayPRT list(2);
      list.set(1, lit);
      list.set(5, lit);
      prt back;
      list.get(1, back);
      list.get(7, back);
      back = lit;
      return 1;
    }
  )"),
            "");
  EXPECT_EQ(runner.run<int>("int run()"), 1);
  ASSERT_EQ(prtPool.size(), 1u);
  EXPECT_EQ(prtPool.at("statue")->lightingName, "dusk");
  EXPECT_EQ(lightSchemes.count("dusk"), 1u);
  EXPECT_EQ(centre(), 0u);  // nothing has a mesh: nothing is drawn
}

}  // namespace
