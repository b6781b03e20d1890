// What the player keeps with each loaded effect (`EffectData`), the handle scripts hold to it
// (`EffectHandle`, the script type `effect`), and the data handler that compiles effect files
// for the data store (`RwDataHandler_Effect`).
//
// Use:
//   RwDataHandler_Effect handler;
//   EffectHandle fx;
//   activeStore->load("shaders\\glow.fx", handler, fx, 0, missing);  // shared by name
//   if (fx) fx->effect->Begin(&passes, 0);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/effect/effect.h"
#include "platform/math/d3dx_math.h"
#include "store/rw_data_handler.h"
#include "store/rw_smart_pointer.h"

struct EffectData {
  explicit EffectData(ID3DXEffect* compiled) : effect(compiled) {}
  ~EffectData() { effect->Release(); }
  EffectData(const EffectData&) = delete;
  EffectData& operator=(const EffectData&) = delete;

  ID3DXEffect* effect;
  std::vector<std::string> boundTextureNames;
  D3DXHANDLE hWorldViewProjection = nullptr;
  D3DXHANDLE hWorld = nullptr;
  D3DXHANDLE hWorldInverseTranspose = nullptr;
  D3DXHANDLE hWorldView = nullptr;
  D3DXHANDLE hWorldViewProjectionSemantic = nullptr;
  D3DXHANDLE hWorldViewInverse = nullptr;
  D3DXHANDLE hWorldSemantic = nullptr;
  D3DXMATRIX view;
  D3DXMATRIX projection;
};

using EffectHandle = RwSmartPointer<EffectData, DeleteDestruct, EffectNameFunctor>;

// Compiles the file's bytes into a new EffectData.  A file that does not compile gives no
// object; the compiler's messages go to standard error framed as "Effect compilation error".
// `name` is the file's store name: messages name it, and `#include` files resolve beside it.
class RwDataHandler_Effect : public RwDataHandler {
 public:
  bool load(const void* data, uint32_t size, void*& object, std::string& error) override;
  bool toBytes(const void* object, uint32_t size, void*& outData, uint32_t& outSize,
               std::string& error) override;

  std::string text;
  std::string name;
};
