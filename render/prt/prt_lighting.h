// The lighting update of a PRT entry: the lights of its light scheme, brought into the mesh's
// object space and projected as SH cone lights, dotted with every cluster's mean and PCA
// vectors into the constants the effect reads ("aPRTConstants").
#pragma once

#include "platform/effect/effect.h"
#include "render/prt/prt_handle.h"

// The SH order of stored data: the smallest n >= 1 with n * n >= numCoeffs.
int lightingOrder(int32_t numCoeffs);

// Refills entry.prtConstants for the given world transform and sets them on the effect; an
// entry without PRT data is left alone.  False when a light cannot be projected.
bool updatePrtLighting(PRTData& entry, const D3DXMATRIX& world, ID3DXEffect* effect);
