#include "render/geometry/effect_pass.h"

#include "render/effects/effect_methods.h"

EffectPassZero::EffectPassZero(EffectHandle& effect) : effect_(effect) {
  unsigned passes = 0;
  effectBegin(&effect_, passes, 0);
  effectBeginPass(&effect_, 0);
}

EffectPassZero::~EffectPassZero() {
  effectEndPass(&effect_);
  effectEndNoCleanup(&effect_);
}
