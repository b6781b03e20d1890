// Texture shaders: the function is wrapped in a pixel entry that receives the interpolated
// texel centre, and drawn as one quad over a render target of the texture's size.
#include "platform/effect/texture_shader.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "platform/effect/hlsl_compiler.h"
#include "platform/gfx/program_hook.h"

namespace fx {

// `sizeLocation` is the location of FxTexelSize in the linked program.
struct TextureShader {
  gfx::HookedProgram* program = nullptr;
  int sizeLocation = -1;
};

namespace {

// True when the function's first parameter is the texel size (its PSIZE parameter), so the
// wrapper passes (size, coordinate) instead of (coordinate, size).
bool sizeComesFirst(const std::string& code, const std::string& function) {
  size_t at = 0;
  // The first whole-word occurrence followed by `(` decides, whether it is the definition, a
  // prototype or a call.
  while ((at = code.find(function, at)) != std::string::npos) {
    const size_t open = at + function.size();
    const bool wholeWord = (at == 0 || !(std::isalnum(static_cast<unsigned char>(code[at - 1])) ||
                                         code[at - 1] == '_'));
    size_t p = open;
    while (p < code.size() && std::isspace(static_cast<unsigned char>(code[p]))) ++p;
    if (wholeWord && p < code.size() && code[p] == '(') {
      const size_t comma = code.find_first_of(",)", p);
      if (comma == std::string::npos) return false;
      const std::string first = code.substr(p, comma - p);
      // For `F(float2 s : PSIZE, float2 c : POSITION)`, the text up to the first comma contains
      // PSIZE, so the result is true.
      return first.find("PSIZE") != std::string::npos;
    }
    at = open;
  }
  return false;
}

// The layout matches D3DFVF_XYZ | D3DFVF_TEX1: a position, then one 2D coordinate.
struct QuadVertex {
  float x, y, z, u, v;
};

}  // namespace

TextureShader* compileTextureShader(IDirect3DDevice9* device, const std::string& code,
                                    const std::string& function, std::string* errors) {
  const bool swapped = sizeComesFirst(code, function);
  // Appends a pass-through vertex entry and a pixel entry that calls the function with the global
  // FxTexelSize.
  const std::string wrapped =
      code +
      "\nstruct FxTexelOut { float4 position : POSITION; float2 texel : TEXCOORD0; };\n"
      "FxTexelOut FxTexelVertex(float4 position : POSITION, float2 texel : TEXCOORD0) {\n"
      "  FxTexelOut o; o.position = position; o.texel = texel; return o;\n}\n"
      "float2 FxTexelSize;\n"
      "float4 FxTexelPixel(float2 texel : TEXCOORD0) : COLOR0 {\n"
      "  return " +
      function + (swapped ? "(FxTexelSize, texel)" : "(texel, FxTexelSize)") + ";\n}\n";
  CompiledStage stages[2];
  if (!compileStage(wrapped, "FxTexelVertex", ShaderStage::Vertex, "fx_tx_vs", &stages[0],
                    errors) ||
      !compileStage(wrapped, "FxTexelPixel", ShaderStage::Pixel, "fx_tx_ps", &stages[1], errors))
    return nullptr;
  // The vertex stage's attributes bind the quad's position and coordinate by semantic.
  gfx::ProgramSource source{stages[0].glsl, stages[1].glsl, stages[0].attributes};
  gfx::HookedProgram* program = gfx::createProgram(device, source, errors);
  if (!program) return nullptr;
  auto* shader = new TextureShader;
  shader->program = program;
  // The uniform name follows compileStage's "<blockName>.<global>" naming with the block name
  // "fx_tx_ps".
  shader->sizeLocation = gfx::uniformLocation(program, "fx_tx_ps.FxTexelSize");
  return shader;
}

HRESULT fillTexture(IDirect3DDevice9* device, IDirect3DTexture9* texture, TextureShader* shader) {
  if (!device || !texture || !shader) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc{};
  if (texture->GetLevelDesc(0, &desc) != D3D_OK ||
      (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8))
    return D3DERR_INVALIDCALL;

  IDirect3DSurface9* target = nullptr;
  // The render target has no multisampling and cannot be locked, which is why its data is read
  // back through a system-memory copy below.
  if (device->CreateRenderTarget(desc.Width, desc.Height, D3DFMT_A8R8G8B8, 0, 0, FALSE, &target,
                                 nullptr) != D3D_OK)
    return E_FAIL;

  IDirect3DSurface9 *oldTarget = nullptr, *oldDepth = nullptr;
  D3DVIEWPORT9 oldViewport{};
  device->GetRenderTarget(0, &oldTarget);
  device->GetDepthStencilSurface(&oldDepth);
  device->GetViewport(&oldViewport);
  const DWORD states[] = {D3DRS_ZENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_ALPHATESTENABLE,
                          D3DRS_CULLMODE, D3DRS_COLORWRITEENABLE};
  // 0xF enables writes to all four colour channels.
  const DWORD fillValues[] = {FALSE, FALSE, FALSE, D3DCULL_NONE, 0xF};
  DWORD oldStates[5];
  for (int i = 0; i < 5; ++i) {
    device->GetRenderState(states[i], &oldStates[i]);
    device->SetRenderState(states[i], fillValues[i]);
  }
  DWORD oldFvf = 0;
  device->GetFVF(&oldFvf);

  device->SetRenderTarget(0, target);
  device->SetDepthStencilSurface(nullptr);
  // For a 256x128 texture this is (1/256, 1/128).
  const float size[2] = {1.0f / float(desc.Width), 1.0f / float(desc.Height)};
  gfx::useProgram(device, shader->program);
  gfx::setUniform(shader->program, shader->sizeLocation, size, 2);
  // Pixel centres sit on whole coordinates here, so the quad is moved by half a texel for the
  // interpolated coordinate to reach each texel's centre.
  const float dx = size[0], dy = size[1];
  // One texel spans 2/W in clip space, so shifting by 1/W is half a texel. v runs from 0 at the
  // top to 1 at the bottom.
  const QuadVertex quad[4] = {{-1 - dx, 1 + dy, 0, 0, 0},
                              {1 - dx, 1 + dy, 0, 1, 0},
                              {-1 - dx, -1 + dy, 0, 0, 1},
                              {1 - dx, -1 + dy, 0, 1, 1}};
  device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
  device->BeginScene();
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(QuadVertex));
  device->EndScene();
  // Unbinding the program puts later draws back on the device's own programs.
  gfx::useProgram(device, nullptr);

  device->SetRenderTarget(0, oldTarget);
  device->SetDepthStencilSurface(oldDepth);
  device->SetViewport(&oldViewport);
  for (int i = 0; i < 5; ++i) device->SetRenderState(states[i], oldStates[i]);
  device->SetFVF(oldFvf);
  // Balances the references taken by GetRenderTarget and GetDepthStencilSurface.
  if (oldTarget) oldTarget->Release();
  if (oldDepth) oldDepth->Release();

  HRESULT result = E_FAIL;
  IDirect3DSurface9* copy = nullptr;
  if (device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8,
                                          D3DPOOL_SYSTEMMEM, &copy, nullptr) == D3D_OK &&
      device->GetRenderTargetData(target, copy) == D3D_OK) {
    D3DLOCKED_RECT from{}, to{};
    if (copy->LockRect(&from, nullptr, D3DLOCK_READONLY) == D3D_OK) {
      if (texture->LockRect(0, &to, nullptr, 0) == D3D_OK) {
        // The data is copied row by row because the two pitches can differ. An X8R8G8B8 texture
        // also receives the drawn alpha byte.
        for (UINT y = 0; y < desc.Height; ++y)
          std::memcpy(static_cast<char*>(to.pBits) + size_t(y) * to.Pitch,
                      static_cast<const char*>(from.pBits) + size_t(y) * from.Pitch,
                      size_t(desc.Width) * 4);
        texture->UnlockRect(0);
        result = D3D_OK;
      }
      copy->UnlockRect();
    }
  }
  if (copy) copy->Release();
  target->Release();
  // Stays E_FAIL if any step of the copy failed, in which case the texture is left unchanged.
  return result;
}

void releaseTextureShader(TextureShader* shader) {
  // A null shader is accepted and does nothing.
  if (!shader) return;
  gfx::releaseProgram(shader->program);
  delete shader;
}

}  // namespace fx
