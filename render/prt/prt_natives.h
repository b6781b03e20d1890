// The natives behind the script type `prt`: shared entries of the PRT pool, instances computed
// for a script's own mesh, and the three draws.  Every draw does nothing on an empty effect,
// an empty `prt` or one without a mesh.
#pragma once

#include <string>

#include "render/effects/effect_handle.h"
#include "render/prt/prt_handle.h"

PrtHandle createSharedPRT(const std::string& key);
PrtHandle createSharedPRTWithLighting(const std::string& key, const std::string& lighting);
// Computes (once per combined key) PRT for `mesh` with `blocker`, with the template's rays,
// bounces, order and channels; `result` receives the pooled handle.
void newInstanceForMesh(PrtHandle* self, const std::string& part1, const std::string& part2,
                        const std::string& part3, const PrtMeshHandle& mesh,
                        const PrtMeshHandle& blocker, PrtHandle& result);

void prtRenderEffect(PrtHandle* self, const EffectHandle& effect);
void prtRenderEffectWithTexture(PrtHandle* self, const EffectHandle& effect);
void prtRenderEffectNoLightingUpdate(PrtHandle* self, const EffectHandle& effect);
