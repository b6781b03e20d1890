// The timeline's script functions: getSceneStart/End/Progress, the scene placement getters,
// getTimeTag, execSceneFunc and its variants, and the curve and path values.  Needs `string` and
// `vector3` registered before it.
#pragma once

class asIScriptEngine;

void registerTimelineFunctions(asIScriptEngine* engine);
