// How each surface format is stored and transferred in OpenGL, with the swizzle that gives
// the original's sampled values (L8 as grey, A8 as black with alpha, missing float channels
// as 1, X formats with alpha 1).
#pragma once

#include "platform/gfx/d3d9_constants.h"
#include "platform/gfx/gl_api.h"

namespace gfx {

struct GlFormat {
  GLenum internalFormat = 0;
  GLenum format = 0;  // transfer format, 0 for compressed
  GLenum type = 0;
  GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
  bool compressed = false;
  GLenum attachment = GL_COLOR_ATTACHMENT0;  // depth formats: DEPTH or DEPTH_STENCIL
};

// internalFormat 0 for formats the backend cannot hold.
GlFormat glFormat(D3DFORMAT format);

}  // namespace gfx
