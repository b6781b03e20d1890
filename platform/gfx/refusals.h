// Why the device refuses a call: every refused call names one reason of this table, which
// holds the result code the call returns and the text a developer reads.  The first time a
// device (or the Direct3D object, for device creation) meets a reason, the text goes to the
// debug output and, on a recording device, into the call log as "Refused(<text>)"; repeats
// stay silent, so a call refused every frame costs one line.
#pragma once

#include <bitset>
#include <cstdint>

#include "platform/gfx/d3d9_constants.h"

namespace gfx {

class CallLog;

// X(name, result code, text): the one list of reasons; the enum and the texts come from it.
#define QUILL_GFX_REFUSALS(X)                                                                    \
  /* [SECTION] the Direct3D object and device creation */                                        \
  X(AdapterDisplayModeArguments, D3DERR_INVALIDCALL,                                             \
    "GetAdapterDisplayMode: the mode pointer is null or the adapter is not 0")                   \
  X(AdapterCapsArguments, D3DERR_INVALIDCALL,                                                    \
    "IDirect3D9::GetDeviceCaps: the caps pointer is null or the adapter is not 0")               \
  X(CreateDeviceResultNull, D3DERR_INVALIDCALL, "CreateDevice: the device pointer is null")      \
  X(CreateDeviceArguments, D3DERR_INVALIDCALL,                                                   \
    "CreateDevice: the presentation parameters are null or the adapter is not 0")                \
  X(CreateDeviceBackBuffer, D3DERR_INVALIDCALL,                                                  \
    "CreateDevice: the back buffer is 0 wide or high, or its format is unknown, a depth format " \
    "or block-compressed")                                                                       \
  X(CreateDeviceDepthFormat, D3DERR_INVALIDCALL,                                                 \
    "CreateDevice: EnableAutoDepthStencil is set but AutoDepthStencilFormat is no depth format") \
  X(CreateDeviceType, D3DERR_NOTAVAILABLE,                                                       \
    "CreateDevice: only D3DDEVTYPE_HAL (OpenGL) and D3DDEVTYPE_NULLREF (recording, draws "       \
    "nothing) devices exist")                                                                    \
  X(CreateDeviceWindow, D3DERR_NOTAVAILABLE,                                                     \
    "CreateDevice: no window was given and none could be created")                               \
  X(CreateDeviceOpenGl, D3DERR_NOTAVAILABLE,                                                     \
    "CreateDevice: no OpenGL 3.3 core context could be made for the window")                     \
  /* [SECTION] the device and presentation */                                                    \
  X(DeviceCapsNull, D3DERR_INVALIDCALL, "GetDeviceCaps: the caps pointer is null")               \
  X(DisplayModeArguments, D3DERR_INVALIDCALL,                                                    \
    "GetDisplayMode: the mode pointer is null or the swap chain is not 0")                       \
  X(BackBufferArguments, D3DERR_INVALIDCALL,                                                     \
    "GetBackBuffer: the surface pointer is null, or the swap chain or back buffer is not 0")     \
  /* [SECTION] resource creation */                                                              \
  X(CreateResultNull, D3DERR_INVALIDCALL,                                                        \
    "Create*: the pointer that receives the new resource is null")                               \
  X(TextureSize, D3DERR_INVALIDCALL,                                                             \
    "Create*Texture/Create*Surface: width, height or depth is 0 or above the maximum texture "   \
    "size (8192)")                                                                               \
  X(TextureFormatOrPool, D3DERR_INVALIDCALL,                                                     \
    "Create*Texture/Create*Surface: the format is not supported or the pool is unknown")         \
  X(TargetNotInDefaultPool, D3DERR_INVALIDCALL,                                                  \
    "Create*Texture/Create*Surface: render-target and depth-stencil usage need D3DPOOL_DEFAULT") \
  X(DepthFormatWithoutUsage, D3DERR_INVALIDCALL,                                                 \
    "Create*Texture/Create*Surface: a depth format needs D3DUSAGE_DEPTHSTENCIL")                 \
  X(DepthUsageWithoutFormat, D3DERR_INVALIDCALL,                                                 \
    "Create*Texture/Create*Surface: D3DUSAGE_DEPTHSTENCIL needs a depth format")                 \
  X(TextureLevels, D3DERR_INVALIDCALL,                                                           \
    "Create*Texture: more mip levels than the full chain of that size has")                      \
  X(VolumeTextureUsage, D3DERR_INVALIDCALL,                                                      \
    "CreateVolumeTexture: a volume texture cannot be a render target or depth-stencil")          \
  X(BufferLengthOrPool, D3DERR_INVALIDCALL,                                                      \
    "CreateVertexBuffer/CreateIndexBuffer: the length is 0 or the pool is unknown")              \
  X(IndexBufferFormat, D3DERR_INVALIDCALL,                                                       \
    "CreateIndexBuffer: the format is neither D3DFMT_INDEX16 nor D3DFMT_INDEX32")                \
  X(RenderTargetCompressed, D3DERR_INVALIDCALL,                                                  \
    "CreateRenderTarget: a block-compressed format cannot be a render target")                   \
  X(OffscreenManagedPool, D3DERR_INVALIDCALL,                                                    \
    "CreateOffscreenPlainSurface: D3DPOOL_MANAGED is not allowed")                               \
  X(DeclarationNull, D3DERR_INVALIDCALL, "CreateVertexDeclaration: the element list is null")    \
  X(DeclarationTooLong, D3DERR_INVALIDCALL,                                                      \
    "CreateVertexDeclaration: no D3DDECL_END within MAXD3DDECLLENGTH (64) elements")             \
  X(DeclarationElement, D3DERR_INVALIDCALL,                                                      \
    "CreateVertexDeclaration: an element names a stream above 7 or an unknown type")            \
  /* [SECTION] surface copies and targets */                                                     \
  X(CopySurfaceNull, D3DERR_INVALIDCALL,                                                         \
    "UpdateSurface/GetRenderTargetData/StretchRect/ColorFill: a surface argument is null")       \
  X(UpdateSurfaceFormats, D3DERR_INVALIDCALL,                                                    \
    "UpdateSurface: the surfaces differ in format or hold depth")                                \
  X(UpdateSurfaceRect, D3DERR_INVALIDCALL,                                                       \
    "UpdateSurface: a rectangle is empty, outside its surface or not on block boundaries")       \
  X(UpdateTextureNull, D3DERR_INVALIDCALL,                                                       \
    "UpdateTexture: a texture argument is null or not a texture")                                \
  X(UpdateTextureMismatch, D3DERR_INVALIDCALL,                                                   \
    "UpdateTexture: the textures differ in kind, format or faces, or the destination has more "  \
    "levels")                                                                                    \
  X(UpdateTextureSizes, D3DERR_INVALIDCALL,                                                      \
    "UpdateTexture: no source level matches the destination's size with enough levels below")   \
  X(RenderTargetDataMismatch, D3DERR_INVALIDCALL,                                                \
    "GetRenderTargetData: the surfaces differ in size or format, or hold depth")                 \
  X(StretchRectSameSurface, D3DERR_INVALIDCALL,                                                  \
    "StretchRect: source and destination are the same surface")                                  \
  X(StretchRectRect, D3DERR_INVALIDCALL,                                                         \
    "StretchRect: a rectangle is empty or outside its surface")                                  \
  X(StretchRectFormats, D3DERR_INVALIDCALL,                                                      \
    "StretchRect: the surfaces mix depth and colour, or one is block-compressed")                \
  X(StretchRectFilter, D3DERR_INVALIDCALL,                                                       \
    "StretchRect: the filter is neither D3DTEXF_NONE, POINT nor LINEAR")                         \
  X(ColorFillFormat, D3DERR_INVALIDCALL,                                                         \
    "ColorFill: the surface holds depth or a block-compressed format")                           \
  X(ColorFillRect, D3DERR_INVALIDCALL, "ColorFill: the rectangle is empty or outside the surface")\
  X(SetRenderTargetArguments, D3DERR_INVALIDCALL,                                                \
    "SetRenderTarget: the index is 4 or above, or render target 0 is set to null")               \
  X(SetRenderTargetUsage, D3DERR_INVALIDCALL,                                                    \
    "SetRenderTarget: the surface was not created as a render target")                           \
  X(GetRenderTargetArguments, D3DERR_INVALIDCALL,                                                \
    "GetRenderTarget: the surface pointer is null or the index is 4 or above")                   \
  X(GetRenderTargetUnset, D3DERR_NOTFOUND, "GetRenderTarget: no render target is set there")     \
  X(DepthStencilFormat, D3DERR_INVALIDCALL,                                                      \
    "SetDepthStencilSurface: the surface has no depth format")                                   \
  X(GetDepthStencilNull, D3DERR_INVALIDCALL,                                                     \
    "GetDepthStencilSurface: the surface pointer is null")                                       \
  X(GetDepthStencilUnset, D3DERR_NOTFOUND,                                                       \
    "GetDepthStencilSurface: no depth-stencil surface is set")                                   \
  /* [SECTION] scenes, clear and draws */                                                        \
  X(BeginSceneTwice, D3DERR_INVALIDCALL, "BeginScene: the scene before was not ended")           \
  X(EndSceneWithoutBegin, D3DERR_INVALIDCALL, "EndScene: no scene was begun")                    \
  X(ClearRectsNull, D3DERR_INVALIDCALL, "Clear: a rectangle count is given but no rectangles")   \
  X(ClearFlags, D3DERR_INVALIDCALL,                                                              \
    "Clear: flags other than D3DCLEAR_TARGET, D3DCLEAR_ZBUFFER and D3DCLEAR_STENCIL")            \
  X(ClearWithoutDepth, D3DERR_INVALIDCALL,                                                       \
    "Clear: D3DCLEAR_ZBUFFER or D3DCLEAR_STENCIL without a depth-stencil surface")               \
  X(ClearWithoutStencil, D3DERR_INVALIDCALL,                                                     \
    "Clear: D3DCLEAR_STENCIL on a depth-stencil surface without stencil bits")                   \
  X(DrawPrimitiveCount, D3DERR_INVALIDCALL,                                                      \
    "Draw*: the primitive type is unknown or the primitive count is 0")                          \
  X(DrawWithoutLayout, D3DERR_INVALIDCALL,                                                       \
    "Draw*: neither a vertex declaration nor an FVF with a position is set")                     \
  X(DrawWithoutStream, D3DERR_INVALIDCALL,                                                       \
    "DrawPrimitive/DrawIndexedPrimitive: stream 0 has no vertex buffer or a stride of 0")        \
  X(DrawStrideTooSmall, D3DERR_INVALIDCALL,                                                      \
    "Draw*: the vertex stride is smaller than a vertex of the declaration or FVF")               \
  X(DrawVertexRange, D3DERR_INVALIDCALL,                                                         \
    "DrawPrimitive: the vertices run past the end of the vertex buffer")                         \
  X(DrawWithoutIndices, D3DERR_INVALIDCALL, "DrawIndexedPrimitive: no index buffer is set")      \
  X(DrawIndexRange, D3DERR_INVALIDCALL,                                                          \
    "DrawIndexedPrimitive: the indices run past the end of the index buffer")                    \
  X(DrawIndexedVertexRange, D3DERR_INVALIDCALL,                                                  \
    "DrawIndexedPrimitive: the base vertex index is negative, or an index plus it names a "      \
    "vertex outside stream 0")                                                                   \
  X(DrawUserDataNull, D3DERR_INVALIDCALL,                                                        \
    "Draw*UP: the vertex or index data is null or the vertex stride is 0")                       \
  X(DrawUserIndexFormat, D3DERR_INVALIDCALL,                                                     \
    "DrawIndexedPrimitiveUP: the index format is neither D3DFMT_INDEX16 nor D3DFMT_INDEX32")     \
  X(DrawUserIndexRange, D3DERR_INVALIDCALL,                                                      \
    "DrawIndexedPrimitiveUP: an index lies outside MinVertexIndex .. MinVertexIndex + "          \
    "NumVertices - 1")                                                                           \
  /* [SECTION] states */                                                                         \
  X(TransformArguments, D3DERR_INVALIDCALL,                                                      \
    "SetTransform/GetTransform/MultiplyTransform: the matrix is null or the transform state is " \
    "unknown")                                                                                   \
  X(ViewportEmpty, D3DERR_INVALIDCALL, "SetViewport: the viewport is null or 0 wide or high")    \
  X(ViewportOutsideTarget, D3DERR_INVALIDCALL,                                                   \
    "SetViewport: the viewport reaches outside render target 0")                                 \
  X(GetViewportNull, D3DERR_INVALIDCALL, "GetViewport: the viewport pointer is null")            \
  X(MaterialNull, D3DERR_INVALIDCALL, "SetMaterial/GetMaterial: the material pointer is null")   \
  X(SetLightArguments, D3DERR_INVALIDCALL,                                                       \
    "SetLight: the light is null or its type is not point, spot or directional")                 \
  X(GetLightArguments, D3DERR_INVALIDCALL,                                                       \
    "GetLight: the light pointer is null or that light was never set")                           \
  X(GetLightEnableArguments, D3DERR_INVALIDCALL,                                                 \
    "GetLightEnable: the result pointer is null or that light was never set")                    \
  X(ClipPlaneArguments, D3DERR_INVALIDCALL,                                                      \
    "SetClipPlane/GetClipPlane: the plane is null or the index is 6 or above")                   \
  X(SetRenderStateUnknown, D3DERR_INVALIDCALL, "SetRenderState: the render state is unknown")    \
  X(GetRenderStateArguments, D3DERR_INVALIDCALL,                                                 \
    "GetRenderState: the value pointer is null or the render state is unknown")                  \
  X(GetTextureArguments, D3DERR_INVALIDCALL,                                                     \
    "GetTexture: the texture pointer is null or the stage is 16 or above")                       \
  X(SetTextureStage, D3DERR_INVALIDCALL, "SetTexture: the stage is 16 or above")                 \
  X(GetTextureStageStateArguments, D3DERR_INVALIDCALL,                                           \
    "GetTextureStageState: the value pointer is null, the stage is 8 or above, or the state is " \
    "unknown")                                                                                   \
  X(SetTextureStageStateArguments, D3DERR_INVALIDCALL,                                           \
    "SetTextureStageState: the stage is 8 or above or the state is unknown")                     \
  X(GetSamplerStateArguments, D3DERR_INVALIDCALL,                                                \
    "GetSamplerState: the value pointer is null, the sampler is 16 or above, or the state is "   \
    "unknown")                                                                                   \
  X(SetSamplerStateArguments, D3DERR_INVALIDCALL,                                                \
    "SetSamplerState: the sampler is 16 or above or the state is unknown")                       \
  X(ScissorRectNull, D3DERR_INVALIDCALL,                                                         \
    "SetScissorRect/GetScissorRect: the rectangle pointer is null")                              \
  X(GetVertexDeclarationNull, D3DERR_INVALIDCALL,                                                \
    "GetVertexDeclaration: the declaration pointer is null")                                     \
  X(GetFvfNull, D3DERR_INVALIDCALL, "GetFVF: the FVF pointer is null")                           \
  X(SetStreamSourceIndex, D3DERR_INVALIDCALL, "SetStreamSource: the stream is 8 or above")       \
  X(GetStreamSourceArguments, D3DERR_INVALIDCALL,                                                \
    "GetStreamSource: a result pointer is null or the stream is 8 or above")                     \
  X(GetIndicesNull, D3DERR_INVALIDCALL, "GetIndices: the index buffer pointer is null")          \
  /* [SECTION] resources */                                                                      \
  X(GetDeviceNull, D3DERR_INVALIDCALL, "GetDevice: the device pointer is null")                  \
  X(AutoGenFilter, D3DERR_INVALIDCALL,                                                           \
    "SetAutoGenFilterType: the filter is neither D3DTEXF_POINT nor D3DTEXF_LINEAR")              \
  X(LevelDescArguments, D3DERR_INVALIDCALL,                                                      \
    "GetLevelDesc: the description pointer is null or the level does not exist")                 \
  X(SurfaceLevelArguments, D3DERR_INVALIDCALL,                                                   \
    "GetSurfaceLevel: the surface pointer is null or the level does not exist")                  \
  X(CubeMapSurfaceArguments, D3DERR_INVALIDCALL,                                                 \
    "GetCubeMapSurface: the surface pointer is null, or the face or level does not exist")       \
  X(CubeFace, D3DERR_INVALIDCALL,                                                                \
    "LockRect/UnlockRect of a cube texture: the face is above D3DCUBEMAP_FACE_NEGATIVE_Z")       \
  X(DescNull, D3DERR_INVALIDCALL, "GetDesc: the description pointer is null")                    \
  X(LockResultNull, D3DERR_INVALIDCALL, "LockRect/LockBox: the locked-rectangle pointer is null")\
  X(LockLevel, D3DERR_INVALIDCALL, "LockRect/LockBox: the level or cube face does not exist")    \
  X(LockTwice, D3DERR_INVALIDCALL, "LockRect/LockBox: the image is locked already")              \
  X(LockRectangle, D3DERR_INVALIDCALL,                                                           \
    "LockRect: the rectangle is empty, outside the level or not on block boundaries")            \
  X(LockBoxRange, D3DERR_INVALIDCALL, "LockBox: the box is empty or outside the level")          \
  X(UnlockLevel, D3DERR_INVALIDCALL, "UnlockRect/UnlockBox: the level or cube face does not exist")\
  X(UnlockNotLocked, D3DERR_INVALIDCALL,                                                         \
    "UnlockRect/UnlockBox/Unlock: the image or buffer is not locked")                            \
  X(BufferLockResultNull, D3DERR_INVALIDCALL, "Lock: the data pointer is null")                  \
  X(BufferLockRange, D3DERR_INVALIDCALL, "Lock: offset and size reach past the end of the buffer")\
  X(DeclarationCountNull, D3DERR_INVALIDCALL, "GetDeclaration: the count pointer is null")

enum class Refusal : uint8_t {
#define QUILL_GFX_REFUSAL_NAME(name, code, text) name,
  QUILL_GFX_REFUSALS(QUILL_GFX_REFUSAL_NAME)
#undef QUILL_GFX_REFUSAL_NAME
};

#define QUILL_GFX_REFUSAL_ONE(name, code, text) +1
constexpr size_t kRefusalCount = 0 QUILL_GFX_REFUSALS(QUILL_GFX_REFUSAL_ONE);
#undef QUILL_GFX_REFUSAL_ONE

const char* refusalText(Refusal reason);
HRESULT refusalCode(Refusal reason);

// The reasons one device (or Direct3D object) has reported so far.
class RefusalReports {
 public:
  // Every refusal goes through here: returns the reason's result code, and the first time
  // this object meets the reason writes its text to the debug output and into `log`.
  HRESULT refuse(Refusal reason, CallLog* log);

 private:
  std::bitset<kRefusalCount> reported_;
};

}  // namespace gfx
