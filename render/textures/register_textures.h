// Registers the texture interface on a script engine: the value types `texture`,
// `volumeTexture` and `cubeTexture` (handles held by value), their methods and the global texture
// functions, under their exact script declarations.  Needs `string`, `vector3`, `color` and
// `vectorN` registered before it.
#pragma once

class asIScriptEngine;

void registerTextures(asIScriptEngine* engine);

// The fixed-length array of textures, `arrayTexture`, registered with the other typed arrays
// (after every type its declarations could meet).
void registerTextureArray(asIScriptEngine* engine);
