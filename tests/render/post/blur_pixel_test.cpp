// The blur-and-glow recipe on the GL device, checked against the recipe computed here from the
// device's rules: pre-transformed quads cover the pixels whose centres lie in [left, right) ×
// [top, bottom); a pixel's texture coordinate is interpolated at its centre, so it samples the
// texel grid at (x − left − 0.5, y − top − 0.5), bilinearly with clamped addresses; the stage
// gives the texture's colour and the factor's alpha; blending is src·α + dst·(1 − α) on all four
// channels, stored as bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/process_state.h"
#include "render/post/blur_recipe.h"
#include "render/state/state_trackers.h"
#include "render/textures/texture_natives.h"
#include "tests/platform/gfx/offscreen_device.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;
// The white square of the test picture, on opaque black.
constexpr RECT kSquare = {24, 16, 40, 32};

// A picture as four channels per pixel (a, r, g, b), 0-255.
using Pixel = std::array<double, 4>;
using Picture = std::vector<Pixel>;

Picture fromWords(const std::vector<D3DCOLOR>& words) {
  Picture picture(words.size());
  for (size_t i = 0; i < words.size(); ++i)
    for (int c = 0; c < 4; ++c) picture[i][c] = (words[i] >> (24 - 8 * c)) & 0xFF;
  return picture;
}

Pixel texel(const Picture& p, int x, int y) {
  x = std::clamp(x, 0, kWidth - 1);
  y = std::clamp(y, 0, kHeight - 1);
  return p[size_t(y) * kWidth + x];
}

Pixel bilinear(const Picture& p, double tx, double ty) {
  const int x0 = int(std::floor(tx)), y0 = int(std::floor(ty));
  const double fx = tx - x0, fy = ty - y0;
  Pixel out{};
  for (int c = 0; c < 4; ++c)
    out[c] = (1 - fy) * ((1 - fx) * texel(p, x0, y0)[c] + fx * texel(p, x0 + 1, y0)[c]) +
             fy * ((1 - fx) * texel(p, x0, y0 + 1)[c] + fx * texel(p, x0 + 1, y0 + 1)[c]);
  return out;
}

// One quad of the recipe drawn from `source` into `target`.
void drawQuad(const Picture& source, Picture& target, const BlurQuad& quad, float intensity) {
  const double left = quad.vertical ? 0 : static_cast<float>(quad.offset);
  const double top = quad.vertical ? static_cast<float>(quad.offset) : 0;
  const double alpha = int(quad.weight * intensity * 255.0f) / 255.0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (x < left || x >= left + kWidth || y < top || y >= top + kHeight) continue;
      const Pixel s = bilinear(source, x - left - 0.5, y - top - 0.5);
      Pixel& d = target[size_t(y) * kWidth + x];
      d[0] = std::round(alpha * 255 * alpha + d[0] * (1 - alpha));
      for (int c = 1; c < 4; ++c) d[c] = std::round(s[c] * alpha + d[c] * (1 - alpha));
    }
}

// The whole recipe: B starts transparent black; A holds the result.
void runRecipe(Picture& a, Picture& b, double amount, float intensity) {
  b.assign(a.size(), Pixel{});
  Picture* target = &b;
  Picture* source = &a;
  for (const BlurQuad& quad : blurQuads(kWidth, amount)) {
    if (quad.targetSwitch == kSwitchToA) target = &a, source = &b;
    if (quad.targetSwitch == kSwitchToB) target = &b, source = &a;
    drawQuad(*source, *target, quad, intensity);
  }
  if (target == &b) a = b;
}

class BlurPixelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen);
    device = screen.get();
    screenWidth = kWidth;
    screenHeight = kHeight;
    captureDeviceState();
    makePictures();
  }
  void TearDown() override { device = nullptr; }

  // A holds the white square on opaque black; B is a second target of the same size.
  void makePictures() {
    a = createRenderTarget(kWidth, kHeight);
    b = createRenderTarget(kWidth, kHeight);
    IDirect3DSurface9* surface = nullptr;
    a->GetSurfaceLevel(0, &surface);
    IDirect3DSurface9* backBuffer = nullptr;
    device->GetRenderTarget(0, &backBuffer);
    device->SetRenderTarget(0, surface);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const D3DRECT square = {kSquare.left, kSquare.top, kSquare.right, kSquare.bottom};
    device->Clear(1, &square, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    device->SetRenderTarget(0, backBuffer);
    surface->Release();
    backBuffer->Release();
    before = fromWords(pixelsOf(a));
  }

  std::vector<D3DCOLOR> pixelsOf(const TextureHandle& texture) {
    IDirect3DSurface9* surface = nullptr;
    texture->GetSurfaceLevel(0, &surface);
    IDirect3DSurface9* backBuffer = nullptr;
    device->GetRenderTarget(0, &backBuffer);
    device->SetRenderTarget(0, surface);
    std::vector<D3DCOLOR> words = screen.pixels();
    device->SetRenderTarget(0, backBuffer);
    surface->Release();
    backBuffer->Release();
    return words;
  }

  void run(double amount, float intensity) {
    PostProcessHandle blur = createBlur(kWidth, kHeight, amount);
    device->BeginScene();
    executePostProcess(*blur.get(), a.get(), b.get(), intensity);
    device->EndScene();
  }

  // Every channel of every pixel of `actual` within `tolerance` of `expected`.
  void expectNear(const Picture& actual, const Picture& expected, double tolerance) {
    int wrong = 0;
    for (size_t i = 0; i < actual.size() && wrong < 5; ++i)
      for (int c = 0; c < 4; ++c)
        if (std::fabs(actual[i][c] - expected[i][c]) > tolerance) {
          ADD_FAILURE() << "pixel " << i % kWidth << ", " << i / kWidth << " channel " << "argb"[c]
                        << ": " << actual[i][c] << ", expected " << expected[i][c];
          ++wrong;
          break;
        }
  }

  OffscreenDevice screen{kWidth, kHeight, D3DFMT_A8R8G8B8};
  TextureHandle a, b;
  Picture before;
};

TEST_F(BlurPixelTest, AWhiteSquareSpreadsIntoTheGlowTheBlendEquationGives) {
  for (double amount : {1.0, 2.0}) {
    SCOPED_TRACE(amount);
    makePictures();
    run(amount, 1.0f);
    Picture expected = before, expectedB;
    runRecipe(expected, expectedB, amount, 1.0f);
    const Picture result = fromWords(pixelsOf(a));
    expectNear(result, expected, 3);
    // The glow reaches beyond the square's edges and fades with distance.
    const Pixel& inside = result[size_t(24) * kWidth + 32];
    const Pixel& near = result[size_t(24) * kWidth + kSquare.right + 1];
    const Pixel& far = result[size_t(24) * kWidth + kWidth - 2];
    EXPECT_GT(inside[1], near[1]);
    EXPECT_GT(near[1], 0);
    EXPECT_EQ(far[1], 0);
  }
}

TEST_F(BlurPixelTest, AmountZeroLeavesThePictureInPlace) {
  run(0.0, 1.0f);
  Picture expected = before, expectedB;
  runRecipe(expected, expectedB, 0.0, 1.0f);
  const Picture result = fromWords(pixelsOf(a));
  expectNear(result, expected, 3);
  // Every quad covers the picture exactly.  What still moves it is the sampling between texels
  // (the recipe has no half-pixel offset), half a pixel right and down per draw weighted by the
  // blend: the glow's centre moves along the diagonal only, never along one axis as a shifted
  // quad would move it.
  double sum = 0, sumX = 0, sumY = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double value = result[size_t(y) * kWidth + x][1];
      sum += value, sumX += value * x, sumY += value * y;
    }
  ASSERT_GT(sum, 0);
  const double driftX = sumX / sum - (kSquare.left + kSquare.right - 1) / 2.0;
  const double driftY = sumY / sum - (kSquare.top + kSquare.bottom - 1) / 2.0;
  EXPECT_GT(driftX, 0);
  EXPECT_NEAR(driftX, driftY, 0.01);
}

TEST_F(BlurPixelTest, IntensityZeroKeepsAAndLeavesBTransparentBlack) {
  const std::vector<D3DCOLOR> original = pixelsOf(a);
  run(1.0, 0.0f);
  EXPECT_EQ(pixelsOf(a), original);
  for (D3DCOLOR word : pixelsOf(b)) ASSERT_EQ(word, 0x00000000u);
}

}  // namespace
