// A refused call says why: the reason goes to the debug output and into the recording
// device's call log the first time a device meets it, and the call still returns the code
// it always did.  Device types choose the backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/gfx/refusals.h"
#include "tests/platform/gfx/recording_device.h"

namespace {

// Builds the exact log line a refusal adds, e.g. "Refused(" + text + ")".
std::string refusedLine(gfx::Refusal reason) {
  return std::string("Refused(") + gfx::refusalText(reason) + ")";
}

// Counts exact matches only, so a reason logged twice shows as 2.
long countOf(const std::vector<std::string>& lines, const std::string& line) {
  return std::count(lines.begin(), lines.end(), line);
}

TEST(DeviceRefusals, ReasonIsLoggedOncePerDeviceAndReturnedCodeIsKept) {
  RecordingDevice d;
  IDirect3DTexture9* texture = nullptr;
  // On this platform the debug output goes to stderr, which gtest captures here.
  testing::internal::CaptureStderr();
  // The same refused call twice: width 0 is an empty texture.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(d->CreateTexture(0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3DERR_INVALIDCALL);
  const std::string debugOutput = testing::internal::GetCapturedStderr();
  // The log holds the call line first, then its reason once, then the repeated call with no second
  // reason. Format 21 is D3DFMT_A8R8G8B8 and pool 1 is managed.
  const std::vector<std::string> expected = {
      "CreateTexture(0, 8, 1, 0x00000000, 21, 1)", refusedLine(gfx::Refusal::TextureSize),
      "CreateTexture(0, 8, 1, 0x00000000, 21, 1)"};
  EXPECT_EQ(d.calls(), expected);
  EXPECT_EQ(debugOutput, std::string("Graphics device refused a call (D3DERR_INVALIDCALL): ") +
                             gfx::refusalText(gfx::Refusal::TextureSize) + "\n");

  // Another reason on the same device is reported in its turn.
  d.clearCalls();
  // At 8x8, 5 levels exceeds the four-level chain, which is a different reason from the width
  // refusal above.
  EXPECT_EQ(d->CreateTexture(8, 8, 5, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(countOf(d.calls(), refusedLine(gfx::Refusal::TextureLevels)), 1);

  // A second device has not reported anything yet.
  RecordingDevice other;
  // Reasons already reported are tracked per device, so a fresh device reports TextureSize again.
  EXPECT_EQ(other->CreateTexture(0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(countOf(other.calls(), refusedLine(gfx::Refusal::TextureSize)), 1);
}

TEST(DeviceRefusals, ReasonsKeepTheirOwnResultCodes) {
  // false gives no automatic depth buffer, so there is no depth-stencil surface to return.
  RecordingDevice d(false);
  IDirect3DSurface9* surface = nullptr;
  EXPECT_EQ(d->GetDepthStencilSurface(&surface), D3DERR_NOTFOUND);
  EXPECT_EQ(d->BeginScene(), D3D_OK);
  EXPECT_EQ(d->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(countOf(d.calls(), refusedLine(gfx::Refusal::GetDepthStencilUnset)), 1);
  EXPECT_EQ(countOf(d.calls(), refusedLine(gfx::Refusal::BeginSceneTwice)), 1);
  // Each reason carries its own result code, and it is not always D3DERR_INVALIDCALL.
  EXPECT_EQ(gfx::refusalCode(gfx::Refusal::GetDepthStencilUnset), D3DERR_NOTFOUND);
}

TEST(DeviceTypes, NullRefRecordsAndOnlyHalOrNullRefExist) {
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  struct Case {
    D3DDEVTYPE type;
    HRESULT result;
  };
  // 77 is not a defined device type and must be refused like REF and SW.
  const Case cases[] = {{D3DDEVTYPE_NULLREF, D3D_OK},
                        {D3DDEVTYPE_REF, D3DERR_NOTAVAILABLE},
                        {D3DDEVTYPE_SW, D3DERR_NOTAVAILABLE},
                        {77, D3DERR_NOTAVAILABLE}};
  for (const Case& c : cases) {
    D3DPRESENT_PARAMETERS params = testPresentParameters(32, 16, D3DFMT_X8R8G8B8, D3DFMT_D16);
    // A non-null sentinel proves a refused CreateDevice writes nullptr back.
    IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(1);
    EXPECT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, c.type, nullptr,
                                D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
              c.result)
        << c.type;
    if (c.result != D3D_OK) {
      EXPECT_EQ(device, nullptr);
      continue;
    }
    D3DCAPS9 caps{};
    ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_NULLREF);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // recordedCalls reads the log of a device made through CreateDevice. D3DRS_LIGHTING is 137 and
    // FALSE is 0.
    EXPECT_EQ(gfx::recordedCalls(device), std::vector<std::string>{"SetRenderState(137, 0)"});
    device->Release();
  }
  d3d->Release();
}

}  // namespace
