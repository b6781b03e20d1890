// Registers the render-state and camera interface on a script engine: the `light` and
// `material` value types and every global function, under their exact script declarations.
// Needs `string`, `vector3`, `color` and `matrix4` registered before it.
#pragma once

class asIScriptEngine;

void registerRenderState(asIScriptEngine* engine);
