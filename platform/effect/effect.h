// The effect runtime: an effect file compiled once into GLSL programs, with the original
// effect interface's calls and result codes — parameters by name or semantic, techniques,
// Begin/BeginPass/CommitChanges/EndPass/End applying the passes' states through the device
// (and restoring them at End), and the Set* family.  Handles are the addresses of the
// effect's own parameter and technique records; names are not accepted as handles.  Names,
// semantics and technique names are all matched exactly, case included.
//
// Use:
//   ID3DXEffect* effect = nullptr;
//   std::string messages;
//   if (D3DXCreateEffect(device, text, size, nullptr, nullptr, 0, nullptr, &effect, &messages)
//       != D3D_OK) { ... }
//   effect->SetMatrix(effect->GetParameterBySemantic(nullptr, "WORLDVIEWPROJECTION"), &m);
//   UINT passes = 0;
//   effect->Begin(&passes, 0);
//   for (UINT i = 0; i < passes; ++i) { effect->BeginPass(i); draw(); effect->EndPass(); }
//   effect->End();
//   effect->Release();
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/effect/effect_source.h"
#include "platform/gfx/d3d9.h"
#include "platform/math/d3dx_math.h"

using D3DXHANDLE = const char*;

struct D3DXMACRO {
  const char* Name;
  const char* Definition;
};

enum D3DXINCLUDE_TYPE { D3DXINC_LOCAL = 0, D3DXINC_SYSTEM = 1 };

// Gives the effect compiler the files an effect includes.  `fileName` arrives already resolved
// against the including file's folder (backslashes as separators), so `parentData` is always
// null; Close gets back every pointer a successful Open gave out.
class ID3DXInclude {
 public:
  virtual HRESULT Open(D3DXINCLUDE_TYPE type, const char* fileName, const void* parentData,
                       const void** data, UINT* bytes) = 0;
  virtual HRESULT Close(const void* data) = 0;

 protected:
  ~ID3DXInclude() = default;
};

constexpr DWORD D3DXFX_DONOTSAVESTATE = 1, D3DXFX_DONOTSAVESHADERSTATE = 2,
                D3DXFX_DONOTSAVESAMPLERSTATE = 4;

namespace fx {
struct EffectImpl;
}

class ID3DXEffect {
 public:
  ULONG AddRef();
  ULONG Release();

  D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name);
  D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, const char* semantic);
  D3DXHANDLE GetTechniqueByName(const char* name);
  D3DXHANDLE GetCurrentTechnique();

  HRESULT ValidateTechnique(D3DXHANDLE technique);
  HRESULT SetTechnique(D3DXHANDLE technique);
  HRESULT Begin(UINT* passes, DWORD flags);
  HRESULT BeginPass(UINT pass);
  HRESULT CommitChanges();
  HRESULT EndPass();
  HRESULT End();

  HRESULT SetFloat(D3DXHANDLE parameter, float value);
  HRESULT SetInt(D3DXHANDLE parameter, int value);
  HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector);
  HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count);
  HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count);
  HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix);
  HRESULT SetValue(D3DXHANDLE parameter, const void* data, UINT bytes);
  HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture);

  // Reading back what the setters stored (row-major cells; null for unknown handles).
  const float* GetValuePointer(D3DXHANDLE parameter) const;
  IDirect3DBaseTexture9* GetTexturePointer(D3DXHANDLE parameter) const;

 private:
  friend HRESULT D3DXCreateEffect(IDirect3DDevice9*, const void*, UINT, const D3DXMACRO*,
                                  ID3DXInclude*, DWORD, void*, ID3DXEffect**, std::string*,
                                  const std::string&);
  explicit ID3DXEffect(std::unique_ptr<fx::EffectImpl> impl);
  ~ID3DXEffect();
  std::unique_ptr<fx::EffectImpl> impl_;
  std::atomic<ULONG> references_{1};
};

// `defines` ends with a {null, null} entry; without an include handler an `#include` fails.
// The pool is ignored.  On failure the preprocessor's, parser's or compilers' messages are
// appended to `compilationErrors`, naming `fileName` (the name relative includes start from)
// or the included file, and the line.
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT size,
                         const D3DXMACRO* defines, ID3DXInclude* include, DWORD flags, void* pool,
                         ID3DXEffect** effect, std::string* compilationErrors,
                         const std::string& fileName = {});
