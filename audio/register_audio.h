// Registers the music and sound functions (music_natives.h) on a script engine, with the
// declarations scripts call them by.  Needs the `string` type registered before.
#pragma once

class asIScriptEngine;

void registerAudio(asIScriptEngine* engine);
