// The script declarations of the font interface: the type `font`, createFontFromFile and the
// five drawers.
#pragma once

class asIScriptEngine;

void registerFonts(asIScriptEngine* engine);
