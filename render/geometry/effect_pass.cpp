/*
 * Opens pass 0 of an effect before native draws and closes it after them, and skips both steps for
 * a null handle or an empty effect.
 */
#include "render/geometry/effect_pass.h"

#include "render/effects/effect_natives.h"

void beginEffectPassZero(EffectHandle* effect) {
  if (!effect || !*effect) return;
  unsigned passes = 0;
  effectBegin(effect, passes, 0);
  effectBeginPass(effect, 0);
}

void endEffectPassZero(EffectHandle* effect) {
  if (!effect || !*effect) return;
  effectEndPass(effect);
  effectEndNoCleanup(effect);
}
