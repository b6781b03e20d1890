// Get/Set of the device's state tables: transforms, viewport, material, lights, clip
// planes, render/stage/sampler states, textures, vertex format and streams.  Out-of-range
// indices and null pointers answer D3DERR_INVALIDCALL and change nothing.
#include <algorithm>
#include <bit>

#include "platform/gfx/device.h"

namespace gfx {

namespace {

// The 4x4 product r = a * b, taking row i of a against column j of b.
D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                  a.m[i][3] * b.m[3][j];
  return r;
}

}  // namespace

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  log_.add("SetTransform", state, Matrix{matrix});
  // state is an index into the 512-entry table, so any value below that is accepted, named or not.
  if (!matrix || state >= kTransformTableSize) return refuse(Refusal::TransformArguments);
  // Transforms bump only version; per the state header they leave rasterVersion alone.
  state_.transforms[state] = *matrix;
  ++state_.version;
  return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  if (!matrix || state >= kTransformTableSize) return refuse(Refusal::TransformArguments);
  *matrix = state_.transforms[state];
  return D3D_OK;
}

HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  log_.add("MultiplyTransform", state, Matrix{matrix});
  if (!matrix || state >= kTransformTableSize) return refuse(Refusal::TransformArguments);
  // The given matrix goes on the left and the stored one on the right, so with row vectors the new
  // matrix applies before the old one.
  state_.transforms[state] = multiply(*matrix, state_.transforms[state]);
  ++state_.version;
  return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport) {
  // A null pointer skips the log entry and is then refused below.
  if (viewport)
    log_.add("SetViewport", viewport->X, viewport->Y, viewport->Width, viewport->Height,
             viewport->MinZ, viewport->MaxZ);
  if (!viewport || viewport->Width == 0 || viewport->Height == 0)
    return refuse(Refusal::ViewportEmpty);
  const Surface* target = state_.renderTargets[0];
  // Checked against render target 0 only, and in 64 bits so X + Width cannot wrap. With an
  // 800-wide target, X 100 and Width 700 fit exactly, while Width 701 is refused. With no target 0
  // bound, only the empty size is checked.
  if (target && (uint64_t(viewport->X) + viewport->Width > target->width() ||
                 uint64_t(viewport->Y) + viewport->Height > target->height()))
    return refuse(Refusal::ViewportOutsideTarget);
  state_.viewport = *viewport;
  // Goes through changedRasterState because the viewport is one of the raster inputs the state
  // header lists.
  changedRasterState();
  return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport) {
  if (!viewport) return refuse(Refusal::GetViewportNull);
  *viewport = state_.viewport;
  return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material) {
  log_.add("SetMaterial");
  if (!material) return refuse(Refusal::MaterialNull);
  state_.material = *material;
  ++state_.version;
  return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material) {
  if (!material) return refuse(Refusal::MaterialNull);
  *material = state_.material;
  return D3D_OK;
}

HRESULT Device::SetLight(DWORD index, const D3DLIGHT9* light) {
  log_.add("SetLight", index, light ? light->Type : 0u);
  if (!light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
    return refuse(Refusal::SetLightArguments);
  // operator[] creates a new slot with enabled false and keeps the flag of an existing one, so
  // SetLight never switches a light on or off.
  state_.lights[index].light = *light;
  ++state_.version;
  return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT9* light) {
  auto found = state_.lights.find(index);
  // An index that was never set or enabled is refused rather than answered with defaults.
  if (!light || found == state_.lights.end()) return refuse(Refusal::GetLightArguments);
  *light = found->second.light;
  return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable) {
  log_.add("LightEnable", index, enable);
  auto found = state_.lights.find(index);
  // Disabling an unknown index succeeds with no change and no version bump. Enabling one creates
  // it with defaultLight() first.
  if (found == state_.lights.end()) {
    if (!enable) return D3D_OK;
    found = state_.lights.emplace(index, LightSlot{defaultLight(), false}).first;
  }
  found->second.enabled = enable != FALSE;
  auto& order = state_.enabledLights;
  // Removing before appending keeps each index at most once and moves a re-enabled light to the
  // end. For example, enabling 3, then 1, then 3 again gives the order 1, 3.
  order.erase(std::remove(order.begin(), order.end(), index), order.end());
  if (enable) order.push_back(index);
  ++state_.version;
  return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable) {
  auto found = state_.lights.find(index);
  if (!enable || found == state_.lights.end()) return refuse(Refusal::GetLightEnableArguments);
  *enable = found->second.enabled ? TRUE : FALSE;
  return D3D_OK;
}

HRESULT Device::SetClipPlane(DWORD index, const float* plane) {
  if (plane) log_.add("SetClipPlane", index, plane[0], plane[1], plane[2], plane[3]);
  // index must be below kMaxClipPlanes, and plane must point at four floats.
  if (!plane || index >= kMaxClipPlanes) return refuse(Refusal::ClipPlaneArguments);
  std::copy(plane, plane + 4, state_.clipPlanes[index].begin());
  ++state_.version;
  return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD index, float* plane) {
  if (!plane || index >= kMaxClipPlanes) return refuse(Refusal::ClipPlaneArguments);
  std::copy(state_.clipPlanes[index].begin(), state_.clipPlanes[index].end(), plane);
  return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  log_.add("SetRenderState", state, value);
  // The value is not checked; any state number inside the table is stored.
  if (state >= D3DRS_TABLE_SIZE) return refuse(Refusal::SetRenderStateUnknown);
  state_.renderStates[state] = value;
  changedRasterState();
  return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (!value || state >= D3DRS_TABLE_SIZE) return refuse(Refusal::GetRenderStateArguments);
  *value = state_.renderStates[state];
  return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
  if (!texture || stage >= D3DMAXSAMPLERS) return refuse(Refusal::GetTextureArguments);
  *texture = state_.textures[stage];
  // The caller receives its own reference, as with the other Get* calls here that return objects.
  if (*texture) (*texture)->AddRef();
  return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  // The storage is looked up before the stage check, so the log names the texture even for a
  // refused call.
  TextureStorage* storage = textureStorage(texture);
  log_.add("SetTexture", stage,
           ResourceName{"Texture", storage ? storage->id : 0u});
  if (stage >= D3DMAXSAMPLERS) return refuse(Refusal::SetTextureStage);
  replaceReference(state_.textures[stage], texture);
  // The storage pointer is kept beside the interface pointer for the same stage, and the two are
  // always set together.
  state_.textureStorages[stage] = storage;
  changedRasterState();
  return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (!value || stage >= D3DMAXTEXTURESTAGES || type >= D3DTSS_TABLE_SIZE)
    return refuse(Refusal::GetTextureStageStateArguments);
  *value = state_.stageStates[stage][type];
  return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  log_.add("SetTextureStageState", stage, type, value);
  if (stage >= D3DMAXTEXTURESTAGES || type >= D3DTSS_TABLE_SIZE)
    return refuse(Refusal::SetTextureStageStateArguments);
  state_.stageStates[stage][type] = value;
  // Stage states bump only version, not rasterVersion.
  ++state_.version;
  return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  if (!value || sampler >= D3DMAXSAMPLERS || type >= D3DSAMP_TABLE_SIZE)
    return refuse(Refusal::GetSamplerStateArguments);
  *value = state_.samplerStates[sampler][type];
  return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  log_.add("SetSamplerState", sampler, type, value);
  if (sampler >= D3DMAXSAMPLERS || type >= D3DSAMP_TABLE_SIZE)
    return refuse(Refusal::SetSamplerStateArguments);
  state_.samplerStates[sampler][type] = value;
  changedRasterState();
  return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* rect) {
  if (rect) log_.add("SetScissorRect", rect->left, rect->top, rect->right, rect->bottom);
  if (!rect) return refuse(Refusal::ScissorRectNull);
  state_.scissor = *rect;
  changedRasterState();
  return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* rect) {
  if (!rect) return refuse(Refusal::ScissorRectNull);
  *rect = state_.scissor;
  return D3D_OK;
}

HRESULT Device::SetSoftwareVertexProcessing(BOOL software) {
  log_.add("SetSoftwareVertexProcessing", software);
  // Any nonzero value is stored as TRUE, and neither version counter changes.
  state_.softwareVertexProcessing = software ? TRUE : FALSE;
  return D3D_OK;
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  auto* decl = static_cast<VertexDeclaration*>(declaration);
  log_.add("SetVertexDeclaration", ResourceName{"VertexDeclaration", decl ? decl->id : 0u});
  replaceReference(state_.declaration, decl);
  // A declaration and an FVF exclude each other: setting one clears the other, and currentLayout
  // uses the declaration whenever one is bound.
  state_.fvf = 0;
  ++state_.version;
  return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
  if (!declaration) return refuse(Refusal::GetVertexDeclarationNull);
  *declaration = state_.declaration;
  if (*declaration) (*declaration)->AddRef();
  return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf) {
  log_.add("SetFVF", Hex{fvf});
  // Clearing the declaration makes currentLayout build from the FVF. An FVF of 0 then leaves no
  // layout, and draws are refused.
  replaceReference(state_.declaration, static_cast<VertexDeclaration*>(nullptr));
  state_.fvf = fvf;
  ++state_.version;
  return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) {
  if (!fvf) return refuse(Refusal::GetFvfNull);
  *fvf = state_.fvf;
  return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                UINT stride) {
  auto* vb = static_cast<VertexBuffer*>(buffer);
  log_.add("SetStreamSource", stream, ResourceName{"VertexBuffer", vb ? vb->storage().id : 0u},
           offset, stride);
  if (stream >= kMaxStreams) return refuse(Refusal::SetStreamSourceIndex);
  // A null buffer or a zero stride is stored as given; a draw reading stream 0 refuses it then.
  replaceReference(state_.streams[stream].buffer, vb);
  state_.streams[stream].offset = offset;
  state_.streams[stream].stride = stride;
  ++state_.version;
  return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset,
                                UINT* stride) {
  // All three out pointers are required, even when the caller wants only one.
  if (!buffer || !offset || !stride || stream >= kMaxStreams)
    return refuse(Refusal::GetStreamSourceArguments);
  const StreamSource& s = state_.streams[stream];
  *buffer = s.buffer;
  if (s.buffer) s.buffer->AddRef();
  *offset = s.offset;
  *stride = s.stride;
  return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer) {
  auto* ib = static_cast<IndexBuffer*>(buffer);
  log_.add("SetIndices", ResourceName{"IndexBuffer", ib ? ib->storage().id : 0u});
  // A null buffer unbinds the indices; DrawIndexedPrimitive then refuses with DrawWithoutIndices.
  replaceReference(state_.indices, ib);
  ++state_.version;
  return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** buffer) {
  if (!buffer) return refuse(Refusal::GetIndicesNull);
  *buffer = state_.indices;
  if (*buffer) (*buffer)->AddRef();
  return D3D_OK;
}

}  // namespace gfx
