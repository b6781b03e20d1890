// Texture shaders: an HLSL function of (texel coordinate : POSITION, texel size : PSIZE)
// returning a colour, evaluated on the GPU for every texel of a texture's top level, as the
// original's texture-shader fill does.  The texel coordinate is the texel's centre, ((x+0.5)/W,
// (y+0.5)/H), and the size (1/W, 1/H).  Only 32-bit ARGB/XRGB textures can be filled.
//
// Use:
//   std::string errors;
//   fx::TextureShader* shader = fx::compileTextureShader(device, hlslText, "Gradient", &errors);
//   if (shader && fx::fillTexture(device, texture, shader) == D3D_OK) { ... }
//   fx::releaseTextureShader(shader);
#pragma once

#include <string>

#include "platform/gfx/d3d9.h"

namespace fx {

struct TextureShader;

// Null, with the compiler's messages in `errors`, when the function does not compile.
TextureShader* compileTextureShader(IDirect3DDevice9* device, const std::string& code,
                                    const std::string& function, std::string* errors);
// Fills level 0 of `texture`; the device's render target, depth buffer, viewport and the states
// the fill uses are put back afterwards.
HRESULT fillTexture(IDirect3DDevice9* device, IDirect3DTexture9* texture, TextureShader* shader);
void releaseTextureShader(TextureShader* shader);

}  // namespace fx
