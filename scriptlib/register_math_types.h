// The script math value types `vector3`, `quaternion`, `color`, `matrix4`, `matrixStack` and
// `vectorN`: their properties, constructors, operators and methods, and the global `dot`,
// `cross` and view/projection matrix functions. Registered right after `string`.
//
// Default-constructed `vector3`, `color` and `matrix4` values are all zeros; `quaternion()`
// is the identity rotation (0, 0, 0, 1).
#pragma once

class asIScriptEngine;

void registerMathTypes(asIScriptEngine* engine);
