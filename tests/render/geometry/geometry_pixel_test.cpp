// Billboards, the screen-space line and a trail on the GL device, checked by pixels where the
// camera's projection puts them.
//
// Camera: eye (0, 0, −5) looking at the origin, y up; view = LookAtLH, projection =
// PerspectiveFovLH(90°, 1, 0.1, 100) on a 64 × 64 target.  A point (x, y, z) lands at pixel
// column 32 + 32·x/(z + 5) and row 32 − 32·y/(z + 5), so at z = 0 one world unit is 6.4 pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <numbers>

#include "core/process_state.h"
#include "render/effects/effect_natives.h"
#include "render/geometry/billboards.h"
#include "render/geometry/screen_line.h"
#include "render/state/camera_state.h"
#include "render/textures/texture_natives.h"
#include "render/trails/trails_natives.h"
#include "store/rw_database_filesystem.h"
#include "tests/platform/gfx/offscreen_device.h"

namespace {

constexpr D3DCOLOR kBlue = 0x0000FF, kGreen = 0x00FF00, kRed = 0xFF0000;

class GeometryPixelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen);
    device = screen.get();
    saved = cameraState;
    const D3DXVECTOR3 eye(0, 0, -5), target(0, 0, 0), up(0, 1, 0);
    cameraState.position = eye;
    cameraState.target = target;
    cameraState.up = up;
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    D3DXMatrixPerspectiveFovLH(&projection, std::numbers::pi_v<float> / 2, 1.0f, 0.1f, 100.0f);
    screen->SetTransform(D3DTS_VIEW, &view);
    screen->SetTransform(D3DTS_PROJECTION, &projection);
    screen->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    green = createTexture(4, 4);
    D3DLOCKED_RECT locked{};
    green->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const D3DCOLOR c = 0xFF00FF00;
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &c, 4);
      }
    green->UnlockRect(0);
    green->GenerateMipSubLevels();
    screen->SetTexture(0, green.get());
  }
  void TearDown() override {
    cameraState = saved;
    device = nullptr;
  }

  void expectPixels(std::initializer_list<std::pair<int, int>> at, D3DCOLOR colour) {
    const auto pixels = screen.pixels();
    for (auto [x, y] : at)
      EXPECT_EQ(pixels[size_t(y) * 64 + size_t(x)], colour) << "pixel " << x << ", " << y;
  }

  OffscreenDevice screen{64, 64};
  CameraState saved;
  TextureHandle green;
};

TEST_F(GeometryPixelTest, BillboardsCoverTheirProjectedSquares) {
  vectorN points;
  for (float f : {2.0f, 0.0f, 0.0f}) points.push_back(f);
  drawBillboards(points, 1.0f, 1);
  // Centre column 32 + 6.4·2 = 44.8, half-width 6.4: columns 39..51, rows 26..38.
  expectPixels({{45, 32}, {40, 27}, {50, 37}}, kGreen);
  expectPixels({{32, 32}, {37, 32}, {53, 32}, {45, 24}, {45, 40}}, kBlue);
}

TEST_F(GeometryPixelTest, BillboardsWithAnEffectAreDrawnInItsPassWithItsTransforms) {
  RwDatabaseFilesystem store;
  activeStore = &store;
  std::ofstream("red.fx") << R"(
float4x4 WorldViewProjection;
float4 Place(float4 p : POSITION) : POSITION { return mul(p, WorldViewProjection); }
float4 Red() : COLOR { return float4(1, 0, 0, 1); }
technique Plain { pass { VertexShader = compile vs_2_0 Place(); PixelShader = compile ps_2_0 Red(); } }
)";
  EffectHandle red = createEffectFromFile("red.fx");
  activeStore = nullptr;
  ASSERT_TRUE(red);
  vectorN points;
  for (float f : {-2.0f, 0.0f, 0.0f}) points.push_back(f);
  drawBillboardsWithEffect(points, 1.0f, 0, red);
  // Centre column 32 − 12.8 = 19.2: columns 13..25.
  expectPixels({{19, 32}, {14, 27}}, kRed);
  expectPixels({{32, 32}, {28, 32}}, kBlue);
}

TEST_F(GeometryPixelTest, LineIsDrawnBetweenTheProjectedEndsAndCutAtTheNearPlane) {
  LineHandle line = createLine();
  lineDraw(&line, vector3(-1, 1, 0), vector3(1, 1, 0), color(1, 0, 0, 0.2f), 4);
  // From column 25.6 to 38.4 on row 25.6, 4 pixels wide: rows 24..27.
  expectPixels({{26, 25}, {32, 24}, {38, 27}}, kRed);
  expectPixels({{32, 22}, {32, 29}, {23, 25}, {41, 25}}, kBlue);

  // From (1, −1, 0), pixel (38.4, 38.4), to behind the eye: cut at the near plane (z = −4.9,
  // pixel (352, 352)) the line runs down and to the right; projecting the far end through the
  // eye would mirror it to (25.6, 25.6), up and to the left.
  lineDraw(&line, vector3(1, -1, 0), vector3(1, -1, -10), color(1, 0, 0, 1), 2);
  expectPixels({{45, 45}, {55, 55}}, kRed);
  expectPixels({{30, 30}, {34, 34}}, kBlue);
  // Both ends behind the eye: nothing.
  lineDraw(&line, vector3(0, -2, -6), vector3(1, -2, -8), color(1, 0, 0, 1), 40);
  expectPixels({{32, 60}, {10, 10}}, kBlue);
}

TEST_F(GeometryPixelTest, TrailRunsBackFromTheNewestSample) {
  TrailsHandle trails = newTrails();
  trailsRegisterTimePosition(&trails, 0, 0, vector3(-2, 0, 0));
  trailsRegisterTimePosition(&trails, 0, 1, vector3(2, 0, 0));
  // Eight points from x = 2 (now) back to x = −1.5; the tube is widest, 0.5 from the axis, at
  // the newest end and narrows to nothing at the oldest.
  trailsDraw(&trails, 0.5f, 1, 8, 1);
  expectPixels({{44, 32}, {40, 32}, {32, 32}}, kGreen);
  expectPixels({{44, 36}, {20, 32}, {50, 32}}, kBlue);
}

}  // namespace
