// The symbolic name of a graphics API result code ("D3DERR_NOTAVAILABLE"), for messages about
// failed calls.  Codes without a name read as eight hexadecimal digits.
#pragma once

#include <string>

#include "platform/gfx/d3d9_types.h"

namespace gfx {

std::string d3dErrorName(HRESULT result);

}  // namespace gfx
