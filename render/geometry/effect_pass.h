// Pass 0 of an effect around native drawing, as the sprite and billboard drawers use it.
// beginEffectPassZero fills the automatic parameters from the current transforms (as the
// script's `begin` does) and calls Begin and BeginPass(0); endEffectPassZero calls EndPass and
// End without the script's texture cleanup.  A null or empty effect does nothing.
//
// Use:
//   device->SetTransform(D3DTS_WORLD, &world);   // first: the parameters read it
//   beginEffectPassZero(effect);
//   device->DrawPrimitiveUP(...);
//   endEffectPassZero(effect);
#pragma once

#include "render/effects/effect_handle.h"

void beginEffectPassZero(EffectHandle* effect);
void endEffectPassZero(EffectHandle* effect);
