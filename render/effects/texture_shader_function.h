// The scripts' texture shaders: generateProceduralTextureFromFile(file, function, ignored,
// width, height) compiles `function` of the HLSL file (read from disk by name, not through
// the data store) and fills a new single-level managed texture with it.  Any failure gives an
// empty texture and no message.
#pragma once

#include <string>

#include "render/textures/texture_handle.h"

TextureHandle generateProceduralTextureFromFile(const std::string& file,
                                                const std::string& function,
                                                const std::string& ignored, int width, int height);
