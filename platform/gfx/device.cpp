// Device construction, capabilities, presentation and the back buffer.  See device.h.
#include "platform/gfx/device.h"

#include "platform/shell/window.h"

namespace gfx {

namespace {

// Describes a standalone single-image surface; the fields not set here keep TextureStorage's
// defaults.
TextureStorage surfaceStorage(UINT width, UINT height, D3DFORMAT format, DWORD usage,
                              DWORD pool) {
  TextureStorage s;
  s.type = D3DRTYPE_SURFACE;
  s.format = formatInfo(format);
  s.usage = usage;
  s.pool = pool;
  s.width = width;
  s.height = height;
  return s;
}

}  // namespace

Device::Device(std::shared_ptr<Backend> backend, const D3DPRESENT_PARAMETERS& params,
               HWND window, HWND ownedWindow, D3DDEVTYPE type, float maxPointSize)
    : backend_(std::move(backend)),
      params_(params),
      window_(window),
      ownedWindow_(ownedWindow),
      type_(type),
      maxPointSize_(maxPointSize) {
  // Only a NULLREF device records calls; any other type leaves the log off, so CallLog::add
  // returns before formatting anything.
  log_.enabled = type == D3DDEVTYPE_NULLREF;
  setDefaultStates(state_, params.EnableAutoDepthStencil != FALSE, maxPointSize);
  // new gives one reference, kept by backBuffer_; the AddRef below is a second, owned by
  // render-target slot 0, so rebinding that slot cannot destroy it.
  backBuffer_ = new Surface(this, backend_,
                            surfaceStorage(params.BackBufferWidth, params.BackBufferHeight,
                                           params.BackBufferFormat, D3DUSAGE_RENDERTARGET,
                                           D3DPOOL_DEFAULT));
  state_.renderTargets[0] = backBuffer_;
  backBuffer_->AddRef();
  // The same two-reference scheme for the depth-stencil surface, made only when the parameters ask
  // for one.
  if (params.EnableAutoDepthStencil) {
    autoDepthStencil_ =
        new Surface(this, backend_,
                    surfaceStorage(params.BackBufferWidth, params.BackBufferHeight,
                                   params.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL,
                                   D3DPOOL_DEFAULT));
    state_.depthStencil = autoDepthStencil_;
    autoDepthStencil_->AddRef();
  }
  resetViewportAndScissor(*backBuffer_);
}

// Slot references go first and the device's own two last, so both surfaces outlive the slot
// releases; the backend shuts down after all of them.
Device::~Device() {
  if (state_.program) state_.program->boundIn = nullptr;
  for (auto& texture : state_.textures)
    if (texture) texture->Release();
  for (auto& stream : state_.streams)
    if (stream.buffer) stream.buffer->Release();
  if (state_.indices) state_.indices->Release();
  if (state_.declaration) state_.declaration->Release();
  for (auto& target : state_.renderTargets)
    if (target) target->Release();
  if (state_.depthStencil) state_.depthStencil->Release();
  backBuffer_->Release();
  if (autoDepthStencil_) autoDepthStencil_->Release();
  backend_->shutDown();
  if (ownedWindow_) shell::destroyWindow(ownedWindow_);
}

// For an 800x600 target: viewport 0,0,800,600 with depth 0..1, scissor right 800 and bottom 600;
// both version counters rise.
void Device::resetViewportAndScissor(const Surface& target) {
  state_.viewport = {0, 0, target.width(), target.height(), 0.0f, 1.0f};
  state_.scissor = {0, 0, LONG(target.width()), LONG(target.height())};
  changedRasterState();
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) {
  // Fixed limits except MaxPointSize, taken from the constructor; unlisted fields stay zero.
  if (!caps) return refuse(Refusal::DeviceCapsNull);
  *caps = {};
  caps->DeviceType = type_;
  caps->MaxTextureWidth = caps->MaxTextureHeight = 8192;
  caps->MaxVolumeExtent = 2048;
  caps->MaxAnisotropy = 16;
  caps->MaxTextureBlendStages = caps->MaxSimultaneousTextures = 8;
  caps->MaxActiveLights = 8;
  caps->MaxUserClipPlanes = kMaxClipPlanes;
  caps->MaxVertexBlendMatrices = 4;
  caps->MaxVertexBlendMatrixIndex = 0;
  caps->MaxPointSize = maxPointSize_;
  caps->MaxPrimitiveCount = 0xFFFFF;
  caps->MaxVertexIndex = 0xFFFFFF;
  caps->MaxStreams = kMaxStreams;
  caps->MaxStreamStride = 508;
  caps->VertexShaderVersion = 0xFFFE0300;  // vs_3_0
  caps->MaxVertexShaderConst = 256;
  caps->PixelShaderVersion = 0xFFFF0300;   // ps_3_0
  caps->NumSimultaneousRTs = kMaxRenderTargets;
  return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
  // Only swap chain 0 exists; the mode is the back buffer's size and format with a fixed 60 Hz
  // refresh.
  if (!mode || swapChain != 0) return refuse(Refusal::DisplayModeArguments);
  *mode = {params_.BackBufferWidth, params_.BackBufferHeight, 60, params_.BackBufferFormat};
  return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                              IDirect3DSurface9** surface) {
  if (!surface || swapChain != 0 || index != 0) return refuse(Refusal::BackBufferArguments);
  backBuffer_->AddRef();
  *surface = backBuffer_;
  return D3D_OK;
}

HRESULT Device::Present(const RECT* source, const RECT* dest, HWND destWindow,
                        const void* dirtyRegion) {
  // All four arguments are ignored: the backend presents the whole back buffer's storage with the
  // current state, and the call never fails.
  log_.add("Present");
  backend_->present(state_, SurfaceImage{&backBuffer_->storage(), 0, 0});
  return D3D_OK;
}

void Device::useProgram(HookedProgram* program) {
  // The log only records whether a program is bound, as Program#1 or null.
  log_.add("useProgram", ResourceName{"Program", program ? 1u : 0u});
  // The old program is unhooked before the new one points at state_, so the replaced program stops
  // referring to this state; the version bump marks the change.
  if (state_.program) state_.program->boundIn = nullptr;
  if (program) program->boundIn = &state_;
  state_.program = program;
  ++state_.version;
}

}  // namespace gfx
