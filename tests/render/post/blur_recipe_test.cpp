// The blur-and-glow recipe on the recording device: the quads createBlur lays out, the exact
// call sequence of executePostProcess (target switches, per-quad weights, the final copy), the
// states it leaves behind, and the script native's refusals.
#include "render/post/blur_recipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "render/post/register_post.h"
#include "render/state/register_render_state.h"
#include "render/state/state_trackers.h"
#include "render/textures/register_textures.h"
#include "render/textures/texture_natives.h"
#include "script/script_manager.h"
#include "scriptlib/register_math_types.h"
#include "scriptlib/register_strings.h"
#include "tests/render/state/process_device_fixture.h"

namespace {

// Pushes every tracked state before each test and pops it after, so state a test changes does not
// leak; calls() drains the log, so each test starts empty.
class BlurRecipeTest : public ProcessDeviceTest {
 protected:
  void SetUp() override {
    ProcessDeviceTest::SetUp();
    captureDeviceState();
    pushAllStates();
    calls();
  }
  void TearDown() override {
    popAllStates();
    ProcessDeviceTest::TearDown();
  }

  // Reads back all 68 corners (17 quads × 4) through a read-only lock of the whole buffer.
  std::vector<BlurVertex> vertices(const PostProcessData& data) {
    std::vector<BlurVertex> corners(4 * kBlurQuadCount);
    void* bytes = nullptr;
    EXPECT_EQ(data.vertexBuffer->Lock(0, 0, &bytes, D3DLOCK_READONLY), D3D_OK);
    std::memcpy(corners.data(), bytes, corners.size() * sizeof(BlurVertex));
    data.vertexBuffer->Unlock();
    return corners;
  }

  // The log's name of a texture ("Texture#n") and of its level 0 ("Surface#n").
  std::string loggedName(IDirect3DTexture9* texture, const char* kind) {
    calls();
    device->SetTexture(7, texture);
    const std::string line = calls().at(0);  // "SetTexture(7, Texture#n)"
    return kind + line.substr(line.find('#'), line.size() - line.find('#') - 1);
  }
};

// The quads' offsets in multiples of d, from the recipe's table: (vertical, multiple).
struct TableRow {
  bool vertical;
  int multiple;
  float weight;
  int32_t targetSwitch;
};
// Quad 0 is unshifted at weight 0.3, and the rest come in ± pairs, horizontal then vertical.
constexpr TableRow kTable[kBlurQuadCount] = {
    {false, 0, 0.3f, 0},   {false, 2, 0.6f, 0},   {false, -2, 0.6f, 0},  {false, 4, 0.45f, -1},
    {false, -4, 0.45f, 0}, {false, 3, 0.6f, -2},  {false, -3, 0.6f, 0},  {false, 6, 0.45f, -2},
    {false, -6, 0.45f, 0}, {true, 2, 0.6f, -1},   {true, -2, 0.6f, 0},   {true, 4, 0.45f, -2},
    {true, -4, 0.45f, 0},  {true, 3, 0.6f, -2},   {true, -3, 0.6f, 0},   {true, 6, 0.45f, -1},
    {true, -6, 0.45f, 0}};

TEST_F(BlurRecipeTest, CreateBlurLaysOutTheSeventeenQuads) {
  for (double amount : {1.0, 0.0, 2.5}) {
    SCOPED_TRACE(amount);
    calls();
    PostProcessHandle blur = createBlur(800, 600, amount);
    ASSERT_TRUE(blur);
    const Calls made = calls();
    ASSERT_FALSE(made.empty());
    // 1904 bytes = 17 quads × 4 corners × 28-byte vertices, where 28 is a pre-transformed
    // position, diffuse colour and one texture coordinate pair.
    EXPECT_EQ(made[0], "CreateVertexBuffer(1904, 0x00000008, 0x00000144, 0)");
    EXPECT_EQ(made[1].rfind("Lock(VertexBuffer#", 0), 0u) << made[1];  // locked whole
    EXPECT_NE(made[1].find(", 0, 0, 0x00000000)"), std::string::npos) << made[1];
    EXPECT_EQ(blur->fvf, 0x144u);
    // Type 5 is a triangle strip, so four corners draw each quad as two triangles.
    EXPECT_EQ(blur->primitiveType, 5u);
    EXPECT_EQ(blur->primitivesPerQuad, 2u);
    EXPECT_EQ(blur->quadCount, 17);
    EXPECT_EQ(blur->bytesPerQuad, 112u);
    EXPECT_EQ(blur->stride, 28u);

    // d is width / 128 × amount; amount 0 collapses every shift to 0, and 2.5 gives 15.625 px.
    const double d = 800 * 0.0078125 * amount;  // 6.25 px at amount 1
    const std::vector<BlurVertex> corners = vertices(*blur.get());
    const float baseX[4] = {0, 800, 0, 800}, baseY[4] = {0, 0, 600, 600};
    const float baseU[4] = {0, 1, 0, 1}, baseV[4] = {0, 0, 1, 1};
    for (int q = 0; q < kBlurQuadCount; ++q) {
      const float shift = static_cast<float>(kTable[q].multiple * d);
      EXPECT_EQ(blur->weights[q], kTable[q].weight) << "quad " << q;
      EXPECT_EQ(blur->switches[q], kTable[q].targetSwitch) << "quad " << q;
      for (int c = 0; c < 4; ++c) {
        const BlurVertex& v = corners[4 * q + c];
        EXPECT_EQ(v.x, baseX[c] + (kTable[q].vertical ? 0 : shift)) << "quad " << q << " corner " << c;
        EXPECT_EQ(v.y, baseY[c] + (kTable[q].vertical ? shift : 0)) << "quad " << q << " corner " << c;
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.rhw, 1.0f);
        EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
        EXPECT_EQ(v.u, baseU[c]);
        EXPECT_EQ(v.v, baseV[c]);
      }
    }
    if (amount == 1.0) {
      // At d = 6.25, the ±2 quads shift by ±12.5 and the ±6 quads by ±37.5; corner 1 of quad 8 is
      // the right edge, 800 − 37.5.
      EXPECT_EQ(corners[4 * 1].x, 12.5f);
      EXPECT_EQ(corners[4 * 2].x, -12.5f);
      EXPECT_EQ(corners[4 * 7].x, 37.5f);
      EXPECT_EQ(corners[4 * 8 + 1].x, 800 - 37.5f);
    }
    // The reserved common render target is the one scripts get for id -1 at this size.
    EXPECT_EQ(getCommonRenderTarget(-1, 0, 800, 600).get(), blur->renderTarget.get());
  }
}

// Sizes no picture has still give a recipe (its quads collapse), never a crash.
TEST_F(BlurRecipeTest, CreateBlurOfImpossibleSizes) {
  // A zero and a negative width only make degenerate shifts; the buffer is still created.
  for (auto [width, height] : {std::pair{0, 0}, {-5, 7}}) {
    PostProcessHandle blur = createBlur(width, height, 1.0);
    ASSERT_TRUE(blur);
    EXPECT_NE(blur->vertexBuffer, nullptr);
  }
}

TEST_F(BlurRecipeTest, ExecuteRunsTheRecipeInItsOrder) {
  PostProcessHandle blur = createBlur(800, 600, 1.0);
  TextureHandle a = createRenderTarget(800, 600), b = createRenderTarget(800, 600);
  // Names are taken before the run because loggedName's own SetTexture calls would otherwise land
  // in the log being compared.
  const std::string texA = loggedName(a.get(), "Texture"), texB = loggedName(b.get(), "Texture");
  const std::string surfA = loggedName(a.get(), "Surface"), surfB = loggedName(b.get(), "Surface");
  IDirect3DSurface9* backBuffer = nullptr;
  device->GetRenderTarget(0, &backBuffer);
  // Setting the back buffer to itself logs its name; `old` keeps the closing ')', so the final
  // expected line adds none.
  device->SetRenderTarget(0, backBuffer);
  const std::string old = calls().at(0).substr(std::strlen("SetRenderTarget(0, "));
  backBuffer->Release();
  device->BeginScene();
  // The test opens the scene the recipe ends and reopens, then drains the log so only
  // executePostProcess's calls remain.
  calls();

  executePostProcess(*blur.get(), a.get(), b.get(), 0.5f);

  Calls made = calls();
  // SetStreamSource names the vertex buffer by the device's number; its shape is checked here
  // and the line left out of the comparison below.
  ASSERT_GT(made.size(), 6u);
  EXPECT_EQ(made[5].rfind("SetStreamSource(0, VertexBuffer#", 0), 0u) << made[5];
  EXPECT_NE(made[5].find(", 0, 28)"), std::string::npos) << made[5];
  made.erase(made.begin() + 5);
  // The recipe ends the open scene, draws into B, reopens the scene and samples A.
  Calls expected = {"EndScene()", "SetRenderTarget(0, " + surfB + ")", "BeginScene()",
                    "SetTexture(0, " + texA + ")", "SetFVF(0x00000144)"};
  const Calls tail = {
      "SetRenderState(27, 1)", "SetRenderState(19, 5)", "SetRenderState(20, 6)",
      "SetTextureStageState(0, 4, 2)", "SetTextureStageState(0, 5, 3)",
      "SetTextureStageState(0, 28, 1)", "SetSamplerState(0, 5, 2)", "SetSamplerState(0, 6, 2)",
      "SetSamplerState(0, 1, 3)", "SetSamplerState(0, 2, 3)",
      "Clear(0, 0x00000001, 0x00000000, 0, 0)", "SetRenderState(60, 4294967295)",
      "SetRenderState(14, 0)"};
  expected.insert(expected.end(), tail.begin(), tail.end());
  // trunc(weight × 0.5 × 255): 0.3 → 38, 0.6 → 76, 0.45 → 57.
  for (int q = 0; q < kBlurQuadCount; ++q) {
    if (kTable[q].targetSwitch == -1)
      expected.insert(expected.end(), {"EndScene()", "SetRenderTarget(0, " + surfA + ")",
                                       "BeginScene()", "SetTexture(0, " + texB + ")"});
    if (kTable[q].targetSwitch == -2)
      expected.insert(expected.end(), {"EndScene()", "SetRenderTarget(0, " + surfB + ")",
                                       "BeginScene()", "SetTexture(0, " + texA + ")"});
    // Picks the truncated alpha that matches each weight at intensity 0.5.
    const int alpha = kTable[q].weight == 0.3f ? 38 : kTable[q].weight == 0.6f ? 76 : 57;
    // The alpha goes in the top byte of the texture factor, which is why the value is shifted by
    // 24.
    expected.push_back("SetRenderState(60, " + std::to_string(uint32_t(alpha) << 24) + ")");
    // Each quad draws its own four vertices, starting at 4q, as two strip triangles.
    expected.push_back("DrawPrimitive(5, " + std::to_string(4 * q) + ", 2)");
  }
  // The last switch drew into A, so no copy; the pops undo the tracked states newest first.
  const Calls end = {"SetSamplerState(0, 5, 1)", "SetSamplerState(0, 6, 1)",
                     "SetSamplerState(0, 1, 1)", "SetSamplerState(0, 2, 1)", "EndScene()",
                     "SetRenderState(14, 1)", "SetRenderTarget(0, " + old, "BeginScene()",
                     "SetTexture(0, null)", "SetRenderState(60, 4294967295)",
                     "SetRenderState(20, 1)", "SetRenderState(19, 2)", "SetRenderState(27, 0)",
                     "SetTextureStageState(0, 28, 1)", "SetTextureStageState(0, 5, 2)",
                     "SetTextureStageState(0, 4, 2)"};
  expected.insert(expected.end(), end.begin(), end.end());
  EXPECT_EQ(made, expected);
  device->EndScene();
}

// A picture left in B by the last quad is copied into A: the copy follows the last switch taken.
TEST_F(BlurRecipeTest, TheFinalCopyFollowsTheLastSwitch) {
  PostProcessHandle blur = createBlur(800, 600, 1.0);
  TextureHandle a = createRenderTarget(800, 600), b = createRenderTarget(800, 600);
  struct Case {
    const char* name;
    void (*edit)(PostProcessData&);
    bool copies;
  };
  const Case cases[] = {
      {"the recipe as made (last switch to A)", [](PostProcessData&) {}, false},
      {"last switch to B", [](PostProcessData& d) { d.switches[15] = kSwitchNone; }, true},
      {"no switch at all", [](PostProcessData& d) { d.switches.fill(kSwitchNone); }, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.edit(*blur.get());
    calls();
    executePostProcess(*blur.get(), a.get(), b.get(), 1.0f);
    const Calls made = calls();
    // "StretchRect(0)" is the copy of B into A.
    const auto copy = std::find(made.begin(), made.end(), "StretchRect(0)");
    EXPECT_EQ(copy != made.end(), c.copies);
    if (c.copies) {
      EXPECT_EQ(*(copy - 1), "EndScene()");  // after the last scene on B ends
    }
  }
}

// Everything but sampler 0's texture is as it was, z-write included, in or out of a scene.
TEST_F(BlurRecipeTest, LeavesTheDeviceAsItFoundIt) {
  PostProcessHandle blur = createBlur(800, 600, 1.0);
  TextureHandle a = createRenderTarget(800, 600), b = createRenderTarget(800, 600);
  for (bool inScene : {true, false}) {
    for (DWORD zWrite : {FALSE, TRUE}) {
      SCOPED_TRACE(std::string(inScene ? "inside" : "outside") + " a scene, z-write " +
                   std::to_string(zWrite));
      // Sets off-default values, some through the trackers and some straight on the device, to
      // show that both kinds come back.
      device->SetRenderState(D3DRS_ZWRITEENABLE, zWrite);
      setTrackedRenderState(D3DRS_TEXTUREFACTOR, 0x12345678);
      setTrackedTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
      device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
      device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
      device->SetTexture(0, b.get());
      IDirect3DSurface9* target = nullptr;
      device->GetRenderTarget(0, &target);
      if (inScene) device->BeginScene();
      // The tracker's mark depth must come back to this value, so every push the recipe makes is
      // matched by a pop.
      const size_t marks = renderStateTracker().markDepth();

      executePostProcess(*blur.get(), a.get(), b.get(), 1.0f);

      // A scene is open afterwards exactly when one was before.
      EXPECT_EQ(device->EndScene() == D3D_OK, inScene);
      DWORD value = 0;
      device->GetRenderState(D3DRS_ZWRITEENABLE, &value);
      EXPECT_EQ(value, zWrite);
      device->GetRenderState(D3DRS_TEXTUREFACTOR, &value);
      EXPECT_EQ(value, 0x12345678u);
      device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
      EXPECT_EQ(value, static_cast<DWORD>(FALSE));
      device->GetTextureStageState(0, D3DTSS_ALPHAARG1, &value);
      EXPECT_EQ(value, D3DTA_DIFFUSE);
      device->GetSamplerState(0, D3DSAMP_MINFILTER, &value);
      EXPECT_EQ(value, D3DTEXF_ANISOTROPIC);
      device->GetSamplerState(0, D3DSAMP_ADDRESSV, &value);
      EXPECT_EQ(value, D3DTADDRESS_MIRROR);
      EXPECT_EQ(renderStateTracker().markDepth(), marks);
      IDirect3DSurface9* after = nullptr;
      device->GetRenderTarget(0, &after);
      EXPECT_EQ(after, target);
      // A non-null starting value shows that GetTexture really wrote null, the one state the
      // recipe does not restore.
      IDirect3DBaseTexture9* bound = reinterpret_cast<IDirect3DBaseTexture9*>(1);
      device->GetTexture(0, &bound);
      EXPECT_EQ(bound, nullptr);
      // Drops the references that GetRenderTarget added.
      after->Release();
      target->Release();
    }
  }
}

// The script type: createBlur and executePostProcess from a scriplet, and the calls the native
// refuses with one line on standard error naming the scene and line.
TEST_F(BlurRecipeTest, ScriptsRunTheRecipeAndBadArgumentsAreRefused) {
  const ScriptRegistration routines[] = {{"strings", registerStringType},
                                         {"math value types", registerMathTypes},
                                         {"textures", registerTextures},
                                         {"render state and camera", registerRenderState},
                                         {"post-processing", registerPost}};
  ScriptManager manager(routines);
  std::string errors;
  ASSERT_TRUE(compileScriplet("glow", R"(
      postProcess blur;
      postProcess none;
      texture a = createRenderTarget(800, 600);
      texture b = createRenderTarget(800, 600);
      texture plain = createTexture(8, 8);
      texture empty;
      void run() {
        blur = createBlur(800, 600, 1.0);
        postProcess copy = blur;
        copy.executePostProcess(a, b, 1.0);
      }
      void emptyRecipe() { none.executePostProcess(a, b, 1.0); }
      void emptyA() { blur.executePostProcess(empty, b, 1.0); }
      void plainB() { blur.executePostProcess(a, plain, 1.0); }
      void sameTwice() { blur.executePostProcess(a, a, 1.0); }
      void render(float t) {}
  )", manager, errors)) << errors;

  callSceneFunction(manager, "glow", "run");
  const Calls made = calls();
  // The run goes through a copy of the handle and still draws all 17 quads.
  EXPECT_EQ(std::count_if(made.begin(), made.end(),
                          [](const std::string& c) { return c.rfind("DrawPrimitive(", 0) == 0; }),
            17);

  struct Case {
    const char* function;
    const char* message;
  };
  const Case cases[] = {
      {"emptyRecipe", "scene glow, line 13: executePostProcess - the postProcess is empty (made by createBlur?); nothing done\n"},
      {"emptyA", "scene glow, line 14: executePostProcess - texture A is empty; nothing done\n"},
      {"plainB", "scene glow, line 15: executePostProcess - texture B is not a render target; nothing done\n"},
      {"sameTwice", "scene glow, line 16: executePostProcess - A and B are the same texture; nothing done\n"}};
  for (const Case& c : cases) {
    // Each refusal must print exactly one line to standard error.
    testing::internal::CaptureStderr();
    callSceneFunction(manager, "glow", c.function);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    // A refused call makes no device calls at all.
    EXPECT_EQ(calls(), Calls{}) << c.function;
  }
}

}  // namespace
