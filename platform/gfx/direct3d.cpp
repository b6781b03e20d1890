// Direct3DCreate9 and the Direct3D object: device creation, on the OpenGL backend for
// D3DDEVTYPE_HAL and on the recording backend for D3DDEVTYPE_NULLREF, plus the entry points of
// the recording, hook and read-back headers.
#include <cstdio>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/device.h"
#include "platform/gfx/device_statistics.h"
#include "platform/gfx/gl_backend.h"
#include "platform/gfx/read_back.h"
#include "platform/gfx/recording.h"
#include "platform/gfx/recording_backend.h"
#include "platform/shell/window.h"

namespace gfx {

namespace {

// Recording devices have no GL context to query, so they use this fixed limit. HAL devices take
// glMaxPointSize().
constexpr float kRecordingMaxPointSize = 256.0f;

// Exposes a single adapter, with a fixed display mode and mostly zeroed caps.
class Direct3D final : public RefCounted<IDirect3D9> {
 public:
  UINT GetAdapterCount() override { return 1; }

  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
    if (!mode || adapter != 0) return refuse(Refusal::AdapterDisplayModeArguments);
    *mode = {1920, 1080, 60, D3DFMT_X8R8G8B8};
    return D3D_OK;
  }

  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
    if (!caps || adapter != 0) return refuse(Refusal::AdapterCapsArguments);
    *caps = {};
    // Caps are zeroed apart from the echoed device type and 8 simultaneous textures.
    caps->DeviceType = type;
    caps->MaxSimultaneousTextures = 8;
    return D3D_OK;
  }

  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                       DWORD behaviourFlags, D3DPRESENT_PARAMETERS* params,
                       IDirect3DDevice9** device) override {
    if (!device) return refuse(Refusal::CreateDeviceResultNull);
    *device = nullptr;
    if (!params || adapter != 0) return refuse(Refusal::CreateDeviceArguments);
    const FormatInfo backFormat = formatInfo(params->BackBufferFormat);
    if (params->BackBufferWidth == 0 || params->BackBufferHeight == 0 ||
        !backFormat.supported || backFormat.depth || backFormat.blockWidth > 1)
      return refuse(Refusal::CreateDeviceBackBuffer);
    if (params->EnableAutoDepthStencil && !formatInfo(params->AutoDepthStencilFormat).depth)
      return refuse(Refusal::CreateDeviceDepthFormat);
    // Recording devices get no window at all.
    if (deviceType == D3DDEVTYPE_NULLREF) {
      *device = new Device(makeRecordingBackend(), *params, nullptr, nullptr, deviceType,
                           kRecordingMaxPointSize);
      return D3D_OK;
    }
    if (deviceType != D3DDEVTYPE_HAL) return refuse(Refusal::CreateDeviceType);
    // The window comes from the device window first, then the focus window. When neither is given,
    // one is created at the back-buffer size.
    HWND window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
    HWND owned = nullptr;
    if (!window) {
      owned = window = shell::createWindow(int(params->BackBufferWidth),
                                           int(params->BackBufferHeight),
                                           shell::WindowMode::Windowed);
      if (!window) return refuse(Refusal::CreateDeviceWindow);
    }
    std::shared_ptr<Backend> backend = makeGlBackend(window, *params);
    if (!backend) {
      // A window created here is destroyed when the GL backend fails, so a failed creation leaves
      // no window behind. On success it passes to the Device as `owned`.
      if (owned) shell::destroyWindow(owned);
      return refuse(Refusal::CreateDeviceOpenGl);
    }
    *device = new Device(std::move(backend), *params, window, owned, deviceType,
                         glMaxPointSize());
    return D3D_OK;
  }

 private:
  // No device exists yet to report these, so the Direct3D object keeps its own record.
  HRESULT refuse(Refusal reason) { return refusals_.refuse(reason, nullptr); }

  RefusalReports refusals_;
};

}  // namespace

const std::vector<std::string>& recordedCalls(IDirect3DDevice9* device) {
  // Returns the device's log by reference, so later calls and clearRecordedCalls change what the
  // caller holds.
  return asDevice(device)->log().lines;
}

void clearRecordedCalls(IDirect3DDevice9* device) { asDevice(device)->log().lines.clear(); }

void setCallRecording(IDirect3DDevice9* device, bool recording) {
  asDevice(device)->log().enabled = recording;
}

size_t generatedProgramCount(IDirect3DDevice9* device) {
  // A null device reports 0 rather than asking any backend.
  return device ? asDevice(device)->backend().generatedProgramCount() : 0;
}

bool readBackBuffer(IDirect3DDevice9* device, std::vector<uint8_t>& rgba, int& width,
                    int& height) {
  // Returns false for a null device. Otherwise it returns whatever the backend's readPresented
  // returns.
  return device && asDevice(device)->backend().readPresented(rgba, width, height);
}

HookedProgram* createProgram(IDirect3DDevice9* device, const ProgramSource& source,
                             std::string* errors) {
  if (!device) return nullptr;
  return asDevice(device)->backend().createProgram(source, errors);
}

void useProgram(IDirect3DDevice9* device, HookedProgram* program) {
  if (device) asDevice(device)->useProgram(program);
}

void releaseProgram(HookedProgram* program) {
  if (!program) return;
  // The program is unbound and the state version bumped before the owner frees it, so the bound
  // state stops referring to it and the device sees that its state changed.
  if (DeviceState* state = program->boundIn) {
    state->program = nullptr;
    ++state->version;
  }
  program->owner->releaseProgram(program);
}

int uniformLocation(HookedProgram* program, const char* name) {
  // Returns -1 when the program or the name is null.
  return program && name ? program->owner->uniformLocation(program, name) : -1;
}

void setUniform(HookedProgram* program, int location, const float* values, int count) {
  // Calls with null values, a negative location or a count of zero or less are dropped without
  // reaching the owner.
  if (program && values && location >= 0 && count > 0)
    program->owner->setUniform(program, location, values, count);
}

void setUniform(HookedProgram* program, int location, const int* values, int count) {
  if (program && values && location >= 0 && count > 0)
    program->owner->setUniform(program, location, values, count);
}

}  // namespace gfx

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  // Returns null on an SDK version mismatch. Otherwise the caller owns the new object.
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  return new gfx::Direct3D;
}
