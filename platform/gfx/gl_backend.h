// The OpenGL 3.3 core backend.  It renders every target (the back buffer too) into
// framebuffer objects with the original's top-left origin and flips once at Present.
#pragma once

#include <memory>

#include "platform/gfx/backend.h"

namespace gfx {

// Null when the window's context lacks what the device needs (message on stderr).
std::shared_ptr<Backend> makeGlBackend(HWND window, const D3DPRESENT_PARAMETERS& params);

// The largest point size the context draws.
float glMaxPointSize();

}  // namespace gfx
