// Registers the effect interface on a script engine: the value type `effect` (a handle held by
// value), its methods and createEffectFromFile, under their exact script declarations.  Needs
// `string`, the math value types, `vectorN` and the texture types registered before it.
#pragma once

class asIScriptEngine;

void registerEffects(asIScriptEngine* engine);
