// The native behind the method executePostProcess of the script type `postProcess`, which
// refuses what the recipe cannot work with (createBlur is registered as it stands).
//
// A refused call does nothing and writes one line to standard error naming the scene and line
// of the call, e.g.
//   scene glow, line 12: executePostProcess - texture B is not a render target; nothing done
// Refused: an empty postProcess, an empty texture, a texture that is not a render target, and
// the same texture given as both A and B (it would be drawn into while it is read).
#pragma once

#include "render/post/post_handle.h"

void postProcessExecute(PostProcessHandle& self, TextureHandle& a, TextureHandle& b,
                        float intensity);
