// The device front end: validates every call, keeps the state tables and resources, logs
// calls when recording, and hands execution to its backend (OpenGL or recording).  One
// class for both backends, so state semantics and defaults exist once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/backend.h"
#include "platform/gfx/call_log.h"
#include "platform/gfx/device_state.h"
#include "platform/gfx/refusals.h"
#include "platform/gfx/resources.h"

namespace gfx {

// Reference counting comes from RefCounted; the resources bound in state_ each hold one reference,
// taken through replaceReference and dropped in the destructor.
class Device final : public RefCounted<IDirect3DDevice9> {
 public:
  // `ownedWindow` is destroyed with the device (a window the device made for itself).  A
  // D3DDEVTYPE_NULLREF device keeps the call log.
  Device(std::shared_ptr<Backend> backend, const D3DPRESENT_PARAMETERS& params, HWND window,
         HWND ownedWindow, D3DDEVTYPE type, float maxPointSize);
  // Destroys the owned window, if any, after releasing every bound resource and shutting the
  // backend down.
  ~Device() override;

  // [SECTION] device and presentation
  HRESULT TestCooperativeLevel() override { return D3D_OK; }
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
  HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
  // Refuses a null out pointer or any swap chain or index other than 0; `type` is not checked.
  HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                        IDirect3DSurface9** surface) override;
  // Ignores all four arguments and always presents the whole back buffer through the backend.
  HRESULT Present(const RECT* source, const RECT* dest, HWND destWindow,
                  const void* dirtyRegion) override;

  // [SECTION] resources (device_resources.cpp)
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, IDirect3DTexture9** texture, void** sharedHandle) override;
  HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                              D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                              void** sharedHandle) override;
  HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format,
                            D3DPOOL pool, IDirect3DCubeTexture9** texture,
                            void** sharedHandle) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer9** buffer, void** sharedHandle) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer9** buffer, void** sharedHandle) override;
  HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                             D3DMULTISAMPLE_TYPE multiSample, DWORD multisampleQuality,
                             BOOL lockable, IDirect3DSurface9** surface,
                             void** sharedHandle) override;
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                    D3DMULTISAMPLE_TYPE multiSample, DWORD multisampleQuality,
                                    BOOL discard, IDirect3DSurface9** surface,
                                    void** sharedHandle) override;
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** surface, void** sharedHandle) override;
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                  IDirect3DVertexDeclaration9** declaration) override;

  // [SECTION] surface copies (device_surfaces.cpp)
  HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect,
                        IDirect3DSurface9* dest, const POINT* destPoint) override;
  HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) override;
  HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) override;
  HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                      const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
  HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;

  // [SECTION] scene, clear and draws (device_draw.cpp)
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                               UINT numVertices, UINT startIndex, UINT primitiveCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                          UINT vertexStride) override;
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                 UINT primitiveCount, const void* indexData,
                                 D3DFORMAT indexFormat, const void* vertexData,
                                 UINT vertexStride) override;

  // [SECTION] states (device_states.cpp)
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
  HRESULT SetMaterial(const D3DMATERIAL9* material) override;
  HRESULT GetMaterial(D3DMATERIAL9* material) override;
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
  HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
  HRESULT SetClipPlane(DWORD index, const float* plane) override;
  HRESULT GetClipPlane(DWORD index, float* plane) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
  HRESULT SetScissorRect(const RECT* rect) override;
  HRESULT GetScissorRect(RECT* rect) override;
  HRESULT SetSoftwareVertexProcessing(BOOL software) override;
  // Never refused: it returns the stored flag directly.
  BOOL GetSoftwareVertexProcessing() override { return state_.softwareVertexProcessing; }
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
  HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
  HRESULT SetFVF(DWORD fvf) override;
  HRESULT GetFVF(DWORD* fvf) override;
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                          UINT stride) override;
  HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset,
                          UINT* stride) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
  HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override;

  // [SECTION] this port's additions
  CallLog& log() { return log_; }
  // The backend by reference; the device keeps it alive through backend_.
  Backend& backend() { return *backend_; }
  // The shared pointer itself, for objects that must keep the backend alive; the constructor hands
  // the same pointer to the surfaces it makes.
  const std::shared_ptr<Backend>& sharedBackend() { return backend_; }
  // Read-only access to state_; changes go through the device methods.
  const DeviceState& state() const { return state_; }
  // Hooks a program to this device's state, replacing the previous one; null unbinds.
  void useProgram(HookedProgram* program);
  // Pre-increments, so ids start at 1 and 0 stays free to mean null, as ResourceName's log format
  // uses it.
  uint32_t nextResourceId() { return ++lastResourceId_; }
  // Every refusal goes through refusals_, which is given the call log as well.
  HRESULT refuse(Refusal reason) { return refusals_.refuse(reason, &log_); }

 private:
  // Points a state slot at `value`, holding a reference on it while it is bound.
  template <class T>
  static void replaceReference(T*& slot, T* value) {
    // AddRef before Release: rebinding the object a slot already holds, when the slot has its only
    // reference, would otherwise destroy it before it is stored again.
    if (value) value->AddRef();
    if (slot) slot->Release();
    slot = value;
  }
  // A refused creation also leaves a null result, as the original does.
  template <class Result>
  HRESULT refuse(Refusal reason, Result** result) {
    // `result` may be null, in which case only the refusal is reported.
    if (result) *result = nullptr;
    return refuse(reason);
  }
  HRESULT draw(const DrawCall& call);
  // Marks a change of what backends apply as raster, output-merger and sampler state.
  void changedRasterState() {
    // version rises for every change backends track, rasterVersion only for this group;
    // useProgram, for one, bumps version alone.
    ++state_.version;
    ++state_.rasterVersion;
  }
  // A standalone surface after the checks every surface kind shares.
  HRESULT createSurface(UINT width, UINT height, const FormatInfo& format, DWORD usage, DWORD pool,
                        IDirect3DSurface9** surface);
  // The layout of the bound declaration or FVF (cached), or null when it has no position.
  const VertexLayout* currentLayout();
  // Sets the viewport to cover `target` fully with depth 0..1 and the scissor to the same
  // rectangle.
  void resetViewportAndScissor(const Surface& target);

  // Shared with the resources the device builds; shut down in the destructor.
  std::shared_ptr<Backend> backend_;
  // A copy of the creation parameters; GetDisplayMode reports the back buffer size and format from
  // it.
  D3DPRESENT_PARAMETERS params_;
  HWND window_;
  // Null unless the device made its window; destroyed with the device when set.
  HWND ownedWindow_;
  // Reported as the caps' DeviceType; NULLREF also turns the call log on.
  D3DDEVTYPE type_;
  // Returned as MaxPointSize and handed to the default render states.
  float maxPointSize_;
  // Everything bound or set through the device, including the references its slots hold.
  DeviceState state_;
  CallLog log_;
  // Records refusals; refuse() passes it the call log too.
  RefusalReports refusals_;
  // The device's own reference to the back buffer, separate from render-target slot 0's, so it
  // survives any rebinding.
  Surface* backBuffer_ = nullptr;
  // Null when the parameters asked for no automatic depth-stencil surface.
  Surface* autoDepthStencil_ = nullptr;
  bool inScene_ = false;
  // The cached result that currentLayout returns.
  VertexLayout layout_;
  uint32_t layoutSource_ = 0;
  bool layoutFromDeclaration_ = false;
  // The last id handed out by nextResourceId; 0 until the first call.
  uint32_t lastResourceId_ = 0;
};

// The front end behind an interface pointer from Direct3DCreate9's devices.
inline Device* asDevice(IDirect3DDevice9* device) { return static_cast<Device*>(device); }

}  // namespace gfx
