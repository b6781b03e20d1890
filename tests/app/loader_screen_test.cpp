// The loader screen on the recording device (the calls and values it sends) and on the
// OpenGL device (the pixels they make, against the values the graphics API's rules give).
#include "app/loader_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/read_back.h"
#include "platform/gfx/recording.h"
#include "store/rw_database_filesystem.h"
#include "tests/app/fixture_images.h"
#include "tests/app/test_device.h"

namespace {

class LoaderScreen : public ::testing::Test {
 protected:
  void openDevice(bool recording) { test = std::make_unique<TestDevice>(recording, kWidth, kHeight); }

  void TearDown() override {
    loaderTexture = TextureHandle();
    loaderBarTexture = TextureHandle();
    test.reset();
  }

  // A texture of `colours` texels in one row, held by `handle`.
  void makeTexture(TextureHandle& handle, const std::vector<D3DCOLOR>& colours, int32_t& counter) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(static_cast<UINT>(colours.size()), 1, 1, 0, D3DFMT_A8R8G8B8,
                                    D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    auto* texels = static_cast<D3DCOLOR*>(locked.pBits);
    for (size_t i = 0; i < colours.size(); ++i) texels[i] = colours[i];
    texture->UnlockRect(0);
    handle.bind(texture, &counter, true);
  }

  static constexpr int kWidth = 64;
  static constexpr int kHeight = 32;
  std::unique_ptr<TestDevice> test;
  int32_t barCounter = 0;
};

TEST_F(LoaderScreen, SizeComesFromTheFirstRenderTarget) {
  openDevice(true);
  initLoaderScreen();
  EXPECT_EQ(loaderWidth, kWidth);
  EXPECT_EQ(loaderHeight, kHeight);
}

TEST_F(LoaderScreen, PicturesComeFromTheStoreAndMayBeMissing) {
  openDevice(true);
  const std::filesystem::path folder = std::filesystem::absolute("loader_pictures");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::vector<uint8_t> png = encodeSolidPng(4, 4, 10, 20, 30);
  std::ofstream(folder / "loader.jpg", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  RwDatabaseFilesystem store;
  activeStore = &store;
  initLoaderScreen();
  activeStore = nullptr;
  std::filesystem::current_path(before);

  EXPECT_TRUE(loaderTexture);       // "loader.jpg" is there
  EXPECT_FALSE(loaderBarTexture);   // "loader_bar.jpg" is not, and nothing complains
  loaderTexture = TextureHandle();  // its count lives in the store's cache
}

TEST_F(LoaderScreen, HalfProgressRecordsGreyAndACutOffBar) {
  openDevice(true);
  initLoaderScreen();
  makeTexture(loaderBarTexture, {0xFF00FF00}, barCounter);
  gfx::clearRecordedCalls(device);

  drawLoaderFrame(0.5f);

  // grey = trunc(255 × (1 − 0.5)) = 127 = 0x7f; the bar is drawn, the missing picture is not.
  const std::vector<std::string> expected = {
      "BeginScene()",
      "Clear(0, 0x00000003, 0xFF7F7F7F, 1, 0)",
      "SetSamplerState(0, 5, 2)",
      "SetSamplerState(0, 6, 2)",
      "SetSamplerState(0, 7, 2)",
      "SetTexture(0, Texture#",  // the resource number depends on earlier tests
      "SetRenderState(14, 0)",
      "SetRenderState(7, 0)",
      "SetRenderState(22, 1)",
      "SetFVF(0x00000104)",
      "DrawPrimitiveUP(5, 2, 24)",
      "SetRenderState(14, 1)",
      "EndScene()",
      "Present()",
  };
  const std::vector<std::string>& calls = gfx::recordedCalls(device);
  ASSERT_EQ(calls.size(), expected.size());
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].rfind(expected[i], 0), 0u) << calls[i];
}

TEST_F(LoaderScreen, GreyFollowsTheProgress) {
  openDevice(true);
  initLoaderScreen();
  struct Case {
    float progress;
    const char* clear;
  };
  // trunc(255 × (1 − p)): 255, 229 (0xe5) at 0.1, 0 at 1; outside 0..1 it stays in range.
  const Case cases[] = {{0.0f, "0xFFFFFFFF"}, {0.1f, "0xFFE5E5E5"}, {1.0f, "0xFF000000"},
                        {1.5f, "0xFF000000"}, {-1.0f, "0xFFFFFFFF"}};
  for (const Case& c : cases) {
    gfx::clearRecordedCalls(device);
    drawLoaderFrame(c.progress);
    ASSERT_GE(gfx::recordedCalls(device).size(), 2u);
    EXPECT_EQ(gfx::recordedCalls(device)[1], std::string("Clear(0, 0x00000003, ") + c.clear + ", 1, 0)") << c.progress;
  }
}

TEST_F(LoaderScreen, BarIsCutOffNotSqueezedOnScreen) {
  openDevice(false);
  initLoaderScreen();
  // Eight texels, red on the left half and blue on the right: a bar cut off at half shows only
  // red; one squeezed into half the screen would show blue from its middle on.
  const D3DCOLOR red = 0xFFFF0000, blue = 0xFF0000FF;
  makeTexture(loaderBarTexture, {red, red, red, red, blue, blue, blue, blue}, barCounter);

  drawLoaderFrame(0.5f);

  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(gfx::readBackBuffer(device, rgba, width, height));
  ASSERT_EQ(width, kWidth);
  ASSERT_EQ(height, kHeight);
  auto pixel = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; };
  for (int y : {0, kHeight / 2, kHeight - 1}) {
    // Pixel centres x + 0 map to u = x / 64.  From x = 4 (u = 1/16, clear of the wrap to the
    // last texel) to x = 28 (texel coordinate u × 8 − 0.5 = 3) the filter reads red only.
    for (int x = 4; x <= 28; ++x) {
      EXPECT_EQ(pixel(x, y)[0], 255) << x << "," << y;
      EXPECT_EQ(pixel(x, y)[2], 0) << x << "," << y;
    }
    // The quad ends at x = 32: pixel 31's centre is inside it, pixel 32's is not.
    EXPECT_GT(pixel(31, y)[0], 127) << y;
    for (int x = 32; x < kWidth; ++x) {
      for (int c = 0; c < 3; ++c) EXPECT_EQ(pixel(x, y)[c], 127) << x << "," << y;
    }
  }
}

}  // namespace
