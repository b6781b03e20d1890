// Pass 0 of an effect around native drawing, as the sprite and billboard drawers use it:
// the automatic parameters are filled from the current transforms and Begin and BeginPass(0)
// are called on construction; EndPass and End on destruction.  An empty handle does nothing.
//
// Use:
//   device->SetTransform(D3DTS_WORLD, &world);   // before: the parameters read it
//   { EffectPassZero pass(effect); device->DrawPrimitiveUP(...); }
#pragma once

#include "render/effects/effect_data.h"

class EffectPassZero {
 public:
  explicit EffectPassZero(EffectHandle& effect);
  ~EffectPassZero();
  EffectPassZero(const EffectPassZero&) = delete;
  EffectPassZero& operator=(const EffectPassZero&) = delete;

 private:
  EffectHandle& effect_;
};
