// Splits work over vertex ranges across the machine's cores.  Each index is handled by exactly
// one call, so work that writes only its own indices' results is deterministic.
#pragma once

#include <functional>

#include "platform/gfx/d3d9_types.h"

namespace prt {

void parallelFor(UINT count, const std::function<void(UINT begin, UINT end)>& work);

}  // namespace prt
