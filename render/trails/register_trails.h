// Registers the trails on a script engine: the value type `trails` (a new empty Trails per
// default construction), its methods and drawPolygonalTrails.  Needs the math value types.
#pragma once

class asIScriptEngine;

void registerTrails(asIScriptEngine* engine);
