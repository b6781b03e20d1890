// The natives of the script host: `testDebug` (the target of the assertion macro) and the
// three trace natives.  They reach the one ScriptManager through ScriptManager::instance().
// Registered after every type and before the global functions (see script/registration.h);
// they need the `string` type, whose host object is a std::string.
#pragma once

class asIScriptEngine;

void registerScriptHostNatives(asIScriptEngine* engine);
