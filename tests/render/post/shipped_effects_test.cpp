// The post effects shipped in data/post/, each compiled from its file and applied by a scriplet
// the way the guide shows, on the GL device: a test picture is cleared into the back buffer, the
// scriplet copies it into a render target and draws it back through the effect, and the result
// is checked against the effect's own formula or the property it promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "render/effects/register_effects.h"
#include "render/state/register_render_state.h"
#include "render/state/state_trackers.h"
#include "render/textures/register_textures.h"
#include "script/script_manager.h"
#include "scriptlib/register_math_types.h"
#include "scriptlib/register_strings.h"
#include "store/rw_database_filesystem.h"
#include "tests/platform/gfx/offscreen_device.h"

// Under ctest the leak checker's exit-time scan of this program crashes on its own ("Tracer caught
// signal 11") at a dynamic thread-local slot of a library the GL driver opened. This program skips
// thread-local storage in that scan, and the allocations only thread-local storage holds (the
// dynamic loader's records, the script engine's per-thread data) are not counted as leaks.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:add_to_global_resize\nleak:_dl_map_object_deps\nleak:_dlerror_run\n"
         "leak:_dl_exception_create\nleak:asCThreadManager::GetLocalData\n";
}

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 64, kHeight = 48;

const ScriptRegistration kInterface[] = {{"strings", registerStringType},
                                         {"math value types", registerMathTypes},
                                         {"textures", registerTextures},
                                         {"effects", registerEffects},
                                         {"render state and camera", registerRenderState}};

// The one-pass recipe: copy the frame, draw it back through the technique.  `settings` sets the
// effect's parameters.
std::string onePassScript(const std::string& file, const std::string& technique,
                          const std::string& settings) {
  return R"(
    effect fx = createEffectFromFile("post/)" + file + R"(");
    texture picture = createRenderTarget(getScreenWidth(), getScreenHeight());
    void apply() {
      picture.copyFromBackBuffer();
      fx.setTechnique(")" + technique + R"(");
      fx.setParamTexture("Image", picture);
      fx.setParamVector("TargetSize", vector3(getScreenWidth(), getScreenHeight(), 0));
      )" + settings + R"(
      uint passes = 0;
      fx.begin(passes, 0);
      for (uint i = 0; i < passes; i++) {
        fx.beginPass(i);
        picture.renderOverlayForVertexShader(0, 0);
        fx.endPass();
      }
      fx.end();
    }
    void render(float t) {}
  )";
}

// The bloom recipe: bright pass into a half-size target, blur across and down, add onto the frame.
const char* kBloomScript = R"(
  effect bloom = createEffectFromFile("post/bloom.fx");
  texture frame = createRenderTarget(getScreenWidth(), getScreenHeight());
  texture glow = createRenderTarget(getScreenWidth() / 2, getScreenHeight() / 2);
  texture across = createRenderTarget(getScreenWidth() / 2, getScreenHeight() / 2);
  string technique;
  texture source;

  // Draws `source` through `technique` into the current render target.
  void bloomPass() {
    int w = 0, h = 0, tw = 0, th = 0;
    source.getSize(w, h);
    getRenderTargetSize(tw, th);
    bloom.setTechnique(technique);
    bloom.setParamTexture("Image", source);
    bloom.setParamVector("ImageSize", vector3(w, h, 0));
    bloom.setParamVector("TargetSize", vector3(tw, th, 0));
    uint passes = 0;
    bloom.begin(passes, 0);
    for (uint i = 0; i < passes; i++) {
      bloom.beginPass(i);
      source.renderOverlayForVertexShader(0, 0);
      bloom.endPass();
    }
    bloom.end();
  }
  void bloomInto(texture target, string name, texture from) {
    technique = name;
    source = from;
    DXendScene();
    target.renderToTexture("bloom", "bloomPass");
    DXbeginScene();
  }
  void apply() {
    frame.copyFromBackBuffer();
    bloomInto(glow, "BrightPass", frame);
    bloomInto(across, "BlurHorizontal", glow);
    bloomInto(glow, "BlurVertical", across);
    technique = "Add";
    source = glow;
    bloomPass();
  }
  void render(float t) {}
)";

constexpr D3DCOLOR opaque(int r, int g, int b) { return D3DCOLOR_ARGB(255, r, g, b); }

struct Rgb {
  double r, g, b;
};

class ShippedEffectsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* source = std::getenv("QUILL_SOURCE_DIR");
    if (source == nullptr) return;
    fs::create_directories("post");
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(source) / "data" / "post"))
      fs::copy_file(entry.path(), fs::path("post") / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
  }

  void SetUp() override {
    ASSERT_NE(std::getenv("QUILL_SOURCE_DIR"), nullptr) << "QUILL_SOURCE_DIR is not set (ctest sets it)";
    ASSERT_TRUE(screen);
    device = screen.get();
    screenWidth = kWidth;
    screenHeight = kHeight;
    activeStore = &store;
    captureDeviceState();
  }
  void TearDown() override {
    activeStore = nullptr;
    device = nullptr;
  }

  void compile(const std::string& name, const std::string& source) {
    std::string errors;
    ASSERT_TRUE(compileScriplet(name, source, manager, errors)) << errors;
  }

  void clearScreen(D3DCOLOR color) { device->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0); }
  void fillRect(int left, int top, int right, int bottom, D3DCOLOR color) {
    const D3DRECT rect = {left, top, right, bottom};
    device->Clear(1, &rect, D3DCLEAR_TARGET, color, 1.0f, 0);
  }

  // Runs the scene's apply() inside a scene, as a render entry point would.
  std::vector<D3DCOLOR> apply(const std::string& scene) {
    device->BeginScene();
    callSceneFunction(manager, scene, "apply");
    device->EndScene();
    return screen.pixels();
  }

  static Rgb rgb(D3DCOLOR c) {
    return {double(c >> 16 & 255), double(c >> 8 & 255), double(c & 255)};
  }
  static Rgb at(const std::vector<D3DCOLOR>& pixels, int x, int y) {
    return rgb(pixels[size_t(y) * kWidth + x]);
  }

  OffscreenDevice screen{kWidth, kHeight};
  RwDatabaseFilesystem store;
  ScriptManager manager{kInterface};
};

TEST_F(ShippedEffectsTest, ToneMappingFollowsTheExtendedReinhardCurve) {
  compile("tone", onePassScript("tone_mapping.fx", "ToneMap",
                                "fx.setParamFloat(\"Exposure\", 2.0); fx.setParamFloat(\"White\", 1.5);"));
  const int levels[] = {0, 25, 64, 128, 192, 255};
  clearScreen(0);
  for (int i = 0; i < 6; ++i)
    fillRect(i * 10, 0, i * 10 + 10, kHeight, opaque(levels[i], levels[i], levels[i] / 2));
  const std::vector<D3DCOLOR> pixels = apply("tone");
  for (int i = 0; i < 6; ++i) {
    const auto mapped = [](double level) {
      const double c = level / 255.0 * 2.0;
      return std::min(1.0, c * (1 + c / (1.5 * 1.5)) / (1 + c)) * 255;
    };
    const Rgb p = at(pixels, i * 10 + 5, 20);
    EXPECT_NEAR(p.r, mapped(levels[i]), 2) << "level " << levels[i];
    EXPECT_NEAR(p.b, mapped(levels[i] / 2), 2) << "level " << levels[i];
  }
}

TEST_F(ShippedEffectsTest, VignetteDarkensTheCornersAndKeepsTheCentre) {
  compile("vignette", onePassScript("vignette.fx", "Vignette",
                                    "fx.setParamFloat(\"Strength\", 0.5); fx.setParamFloat(\"Radius\", 0.5); "
                                    "fx.setParamFloat(\"Softness\", 1.0);"));
  clearScreen(opaque(200, 200, 200));
  const std::vector<D3DCOLOR> pixels = apply("vignette");
  // Distance from the centre in units of half the height, at a pixel's centre.
  const auto expected = [](int x, int y) {
    const double dx = ((x + 0.5) / kWidth - 0.5) * 2 * kWidth / kHeight;
    const double dy = ((y + 0.5) / kHeight - 0.5) * 2;
    const double t = std::clamp((std::hypot(dx, dy) - 0.5) / 1.0, 0.0, 1.0);
    return 200 * (1 - 0.5 * t * t * (3 - 2 * t));
  };
  for (auto [x, y] : {std::pair{32, 24}, {0, 0}, {63, 47}, {0, 24}, {32, 0}, {10, 40}})
    EXPECT_NEAR(at(pixels, x, y).g, expected(x, y), 2) << x << ", " << y;
  EXPECT_EQ(at(pixels, 32, 24).g, 200);
  EXPECT_LT(at(pixels, 0, 0).g, 120);
}

TEST_F(ShippedEffectsTest, FilmGrainScattersAroundThePictureAndMovesWithTheSeed) {
  compile("grain", onePassScript("film_grain.fx", "FilmGrain",
                                 "fx.setParamFloat(\"Amount\", 0.1); fx.setParamFloat(\"Seed\", seed);") +
                       "float seed = 1;");
  clearScreen(opaque(128, 128, 128));
  const std::vector<D3DCOLOR> first = apply("grain");
  double sum = 0, squares = 0, largest = 0;
  for (D3DCOLOR c : first) {
    const double d = rgb(c).g - 128;
    sum += d, squares += d * d, largest = std::max(largest, std::fabs(d));
  }
  const double n = static_cast<double>(first.size());
  // Uniform grain of ±0.1 × 255 (mid-grey gets all of it): mean 0, deviation 25.5 / √3 ≈ 14.7.
  EXPECT_NEAR(sum / n, 0, 2.5);
  EXPECT_NEAR(std::sqrt(squares / n), 14.7, 2.5);
  EXPECT_LE(largest, 26.5);

  clearScreen(opaque(128, 128, 128));
  std::string errors;
  ASSERT_TRUE(compileScriplet("grain", onePassScript("film_grain.fx", "FilmGrain",
                                                     "fx.setParamFloat(\"Amount\", 0.1); fx.setParamFloat(\"Seed\", 2.0);"),
                              manager, errors)) << errors;
  const std::vector<D3DCOLOR> second = apply("grain");
  EXPECT_GT(std::count_if(first.begin(), first.end(),
                          [&, i = size_t(0)](D3DCOLOR c) mutable { return c != second[i++]; }),
            static_cast<long>(first.size() / 2));
}

TEST_F(ShippedEffectsTest, ChromaticSplitFringesRedOutsideAndBlueInside) {
  compile("split", onePassScript("chromatic_split.fx", "ChromaticSplit",
                                 "fx.setParamFloat(\"Amount\", 0.1);"));
  clearScreen(0);
  fillRect(48, 16, 60, 32, opaque(255, 255, 255));  // right of the centre
  const std::vector<D3DCOLOR> pixels = apply("split");
  const Rgb inner = at(pixels, 46, 24), outer = at(pixels, 62, 24), middle = at(pixels, 54, 24);
  EXPECT_GT(inner.b, 200);
  EXPECT_LT(inner.r, 30);
  EXPECT_LT(inner.g, 30);
  EXPECT_GT(outer.r, 200);
  EXPECT_LT(outer.b, 30);
  EXPECT_LT(outer.g, 30);
  EXPECT_GT(std::min({middle.r, middle.g, middle.b}), 200);
  // The centre of the picture does not move.
  clearScreen(0);
  fillRect(31, 23, 33, 25, opaque(255, 255, 255));
  const std::vector<D3DCOLOR> centre = apply("split");
  EXPECT_GT(std::min({at(centre, 32, 24).r, at(centre, 32, 24).g, at(centre, 32, 24).b}), 200);
}

TEST_F(ShippedEffectsTest, ColorGradingLooksColoursUpInTheVolumeTexture) {
  const char* setLut = R"(
      volumeTexture lut = createVolumeTextureFromFile("post/LUT");
      void settings() {}
  )";
  const Rgb colours[] = {{40, 120, 200}, {200, 30, 90}, {128, 128, 128}, {10, 210, 60}};
  for (const char* lut : {"identity_lut.dds", "warm_lut.dds"}) {
    SCOPED_TRACE(lut);
    std::string script = onePassScript("color_grading.fx", "ColorGrading",
                                       "fx.setParamVolumeTexture(\"Lut\", lut);") + setLut;
    script.replace(script.find("LUT"), 3, lut);
    compile("grade", script);
    clearScreen(0);
    for (int i = 0; i < 4; ++i)
      fillRect(i * 16, 0, i * 16 + 16, kHeight,
               opaque(int(colours[i].r), int(colours[i].g), int(colours[i].b)));
    const std::vector<D3DCOLOR> pixels = apply("grade");
    for (int i = 0; i < 4; ++i) {
      // The warm look of make_lut.py: r × 1.08 + 0.03, g × 1.02 + 0.01, b × 0.86 (linear in each
      // channel, so trilinear filtering between the entries gives it exactly below 1).
      Rgb expected = colours[i];
      if (std::string(lut) == "warm_lut.dds")
        expected = {expected.r * 1.08 + 0.03 * 255, expected.g * 1.02 + 0.01 * 255, expected.b * 0.86};
      const Rgb p = at(pixels, i * 16 + 8, 24);
      EXPECT_NEAR(p.r, expected.r, 2) << "colour " << i;
      EXPECT_NEAR(p.g, expected.g, 2) << "colour " << i;
      EXPECT_NEAR(p.b, expected.b, 2) << "colour " << i;
    }
  }
}

TEST_F(ShippedEffectsTest, BloomBrightensAroundABrightSpotOnly) {
  compile("bloom", kBloomScript);
  clearScreen(opaque(16, 16, 16));
  fillRect(29, 21, 35, 27, opaque(255, 255, 255));
  fillRect(4, 4, 10, 10, opaque(150, 150, 150));  // below the threshold: no glow
  const std::vector<D3DCOLOR> pixels = apply("bloom");
  EXPECT_EQ(at(pixels, 32, 24).g, 255);
  EXPECT_GT(at(pixels, 38, 24).g, 16 + 5);  // three pixels beyond the spot's edge
  EXPECT_GT(at(pixels, 32, 30).g, 16 + 5);
  EXPECT_GT(at(pixels, 38, 24).g, at(pixels, 42, 24).g);  // fading with distance
  EXPECT_EQ(at(pixels, 60, 44).g, 16);  // far away: as it was
  EXPECT_EQ(at(pixels, 7, 7).g, 150);   // the dim square keeps its value
  EXPECT_EQ(at(pixels, 12, 7).g, 16);   // and gets no glow
}

}  // namespace
