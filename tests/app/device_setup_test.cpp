// Device creation for the chosen video settings: the presentation parameters and the three
// basic render states.
#include "app/device_setup.h"

#include <gtest/gtest.h>

#include "core/process_state.h"
#include "platform/gfx/recording.h"

namespace {

// The three cases cover both depths, both windowed states and both presentation intervals.
TEST(DeviceSetup, PresentParametersFollowTheVideoSettings) {
  struct Case {
    int32_t colorDepth;
    bool fullscreen;
    bool vsync;
    DWORD format;     // X8R8G8B8 = 22 at 32 bits, R5G6B5 = 23 otherwise
    BOOL windowed;
    UINT interval;    // DEFAULT = 0 with vsync, IMMEDIATE = 0x80000000 without
  };
  const Case cases[] = {
      {32, true, true, 22, 0, 0u},
      {16, false, false, 23, 1, 0x80000000u},
      {32, false, true, 22, 1, 0u},
  };
  for (const Case& c : cases) {
    // videoSettings is shared state, so each case starts from the defaults and no field carries
    // over from the case before.
    videoSettings = VideoSettings{};
    videoSettings.width = 1024;
    videoSettings.height = 768;
    videoSettings.colorDepth = c.colorDepth;
    videoSettings.fullscreen = c.fullscreen;
    videoSettings.vsync = c.vsync;
    const D3DPRESENT_PARAMETERS p = presentParametersFor(nullptr);
    EXPECT_EQ(p.BackBufferWidth, 1024u);
    EXPECT_EQ(p.BackBufferHeight, 768u);
    EXPECT_EQ(p.BackBufferFormat, c.format);
    EXPECT_EQ(p.BackBufferCount, 0u);
    EXPECT_EQ(p.MultiSampleType, 0u);
    EXPECT_EQ(p.SwapEffect, 1u);  // DISCARD
    EXPECT_EQ(p.Windowed, c.windowed);
    EXPECT_EQ(p.EnableAutoDepthStencil, 1);
    EXPECT_EQ(p.AutoDepthStencilFormat, 80u);  // D16
    EXPECT_EQ(p.Flags, 0u);
    EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
    EXPECT_EQ(p.PresentationInterval, c.interval);
  }
}

// createPlayerDevice on the null reference device records its calls into `device`, which is
// compared in order below.
TEST(DeviceSetup, BasicRenderStatesInOrder) {
  videoSettings = VideoSettings{};
  videoSettings.width = 64;
  videoSettings.height = 48;
  IDirect3D9* d3d = nullptr;
  ASSERT_TRUE(createPlayerDevice(nullptr, d3d, D3DDEVTYPE_NULLREF));
  // CULLMODE (22) = NONE (1), LIGHTING (137) = FALSE, ZENABLE (7) = TRUE.
  const std::vector<std::string> expected = {"SetRenderState(22, 1)", "SetRenderState(137, 0)",
                                             "SetRenderState(7, 1)"};
  EXPECT_EQ(gfx::recordedCalls(device), expected);
  // Both objects are released and `device` is cleared so later tests do not see this device.
  device->Release();
  device = nullptr;
  d3d->Release();
}

}  // namespace
