// What the player keeps with each loaded effect (`EffectData`) and the handle scripts hold to it
// (`EffectHandle`, the script type `effect`).  The data handler that compiles effect files is
// in effect_loader.h.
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
#include "store/rw_smart_pointer.h"

struct EffectData {
  explicit EffectData(ID3DXEffect* compiled) : effect(compiled) {}
  ~EffectData() { effect->Release(); }
  EffectData(const EffectData&) = delete;
  EffectData& operator=(const EffectData&) = delete;

  ID3DXEffect* effect;
  std::string fileName;  // as the script named it, for messages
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

struct EffectNameFunctor {
  const char* operator()() const { return "Effect"; }
};

using EffectHandle = RwSmartPointer<EffectData, DeleteDestruct, EffectNameFunctor>;
