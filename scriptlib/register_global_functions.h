// The free functions every scriplet may call, registered last on every engine: debug output,
// the player's clock, the end request and quality settings, random numbers, scalar math in the style of a shading language,
// and conversions between numbers and strings.  (The timeline's own functions — scene timing and
// placement, time tags, calls into other scenes' scriplets, curve and path values — are
// registered by timeline/timeline_functions.h.) Registration re-seeds the shared random
// generator with the calendar time.
//
// Each family lives in its own file and registers itself through one of the routines below.
#pragma once

class asIScriptEngine;

void registerGlobalFunctions(asIScriptEngine* engine);

void registerLogFunctions(asIScriptEngine* engine);         // script_log_functions.cpp
void registerPlayerFunctions(asIScriptEngine* engine);      // player_functions.cpp
void registerScalarFunctions(asIScriptEngine* engine);      // scalar_functions.cpp
void registerConversionFunctions(asIScriptEngine* engine);  // conversion_functions.cpp
