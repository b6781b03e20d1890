// Registers the skinned-mesh interface on a script engine: the value type `skinnedMesh` (a
// handle held by value), its three methods and its loader, under their exact declarations.
// Needs `string` registered before it.
#pragma once

class asIScriptEngine;

void registerSkinnedMeshes(asIScriptEngine* engine);
