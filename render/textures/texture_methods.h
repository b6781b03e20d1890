// The methods of the script types `texture` and `cubeTexture`.  Every one does nothing on an
// empty handle or a null texture.  Methods that lock pixels (fill, getTextureData, noise, blur)
// work on 32-bit textures (A8R8G8B8, X8R8G8B8) only and leave other formats alone.
#pragma once

#include <string>

#include "render/textures/texture_handle.h"
#include "scriptlib/math_types.h"

void textureSetCurrent(TextureHandle& texture, int stage);
void textureRemoveCurrent(TextureHandle& texture, int stage);
void textureFill(TextureHandle& texture, const std::string& scriplet, const std::string& function);
void textureGetTextureData(TextureHandle& texture, int mode, vectorN& data, int& width,
                           int& height);
void textureNoise(TextureHandle& texture, float scale, float octaves);
void textureBlur(TextureHandle& texture, float horizontal, float vertical, int flag);
void textureRenderToTexture(TextureHandle& texture, const std::string& scriplet,
                            const std::string& function, const color& clearColor);
// renderToTexture with the clear colour (0, 0, 0, 0).
void textureRenderToTextureBlack(TextureHandle& texture, const std::string& scriplet,
                                 const std::string& function);
void textureRenderOverlay(TextureHandle& texture, int x, int y);
void textureRenderOverlayForVertexShader(TextureHandle& texture, int, int);
void textureRenderScaledOverlay(TextureHandle& texture, float centerX, float centerY, float scaleX,
                                float scaleY);
void textureCopyFromBackBuffer(TextureHandle& texture);
void textureCopyTo(TextureHandle& texture, TextureHandle& other);
void textureGetSize(TextureHandle& texture, int& width, int& height);

void cubeTextureRenderToFromPosition(CubeTextureHandle& texture, const vector3& position,
                                     float depthScale, const std::string& scriplet,
                                     const std::string& function);
// The name must stay under the current directory: absolute names and ".." parts are refused
// with a warning.
void cubeTextureSaveToFile(CubeTextureHandle& texture, const std::string& name);
