// A device on the recording backend, for tests of states and call logs without GL.
#pragma once

#include "platform/gfx/d3d9.h"
#include "platform/gfx/recording.h"
#include "tests/platform/gfx/present_parameters.h"

// Owns both the IDirect3D9 and a device of type NULLREF; calls() and clearCalls() reach the call
// log gfx keeps for that device.
class RecordingDevice {
 public:
  // Defaults give a 64 × 48 X8R8G8B8 back buffer with D16 depth; false makes the depth format
  // D3DFMT_UNKNOWN, which turns the automatic depth buffer off.
  explicit RecordingDevice(bool autoDepthStencil = true, UINT width = 64, UINT height = 48) {
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS params =
        testPresentParameters(width, height, D3DFMT_X8R8G8B8, autoDepthStencil ? D3DFMT_D16 : D3DFMT_UNKNOWN);
    d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_NULLREF, nullptr,
                       D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device_);
  }
  ~RecordingDevice() {
    if (device_) device_->Release();
    d3d_->Release();
  }
  // Copying is deleted because the destructor releases both pointers.
  RecordingDevice(const RecordingDevice&) = delete;
  RecordingDevice& operator=(const RecordingDevice&) = delete;

  IDirect3DDevice9* operator->() const { return device_; }
  IDirect3DDevice9* get() const { return device_; }
  const std::vector<std::string>& calls() const { return gfx::recordedCalls(device_); }
  void clearCalls() const { gfx::clearRecordedCalls(device_); }

 private:
  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
};
