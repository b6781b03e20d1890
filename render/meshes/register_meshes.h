// Registers the mesh interface on a script engine: the value type `mesh` (a handle held by
// value), its methods and the global mesh functions, under their exact script declarations.
// Needs `string`, `vector3` and `vectorN` registered before it.
#pragma once

class asIScriptEngine;

void registerMeshes(asIScriptEngine* engine);

// The fixed-length array of meshes, `arrayMesh`, registered with the other typed arrays.
void registerMeshArray(asIScriptEngine* engine);
