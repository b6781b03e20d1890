// Registers the PRT interface: the script type `prt`, createSharedPRT, createSharedPRTWithLighting
// and the three draws; `arrayPRT` is registered with the other typed arrays.
#pragma once

class asIScriptEngine;

void registerPrt(asIScriptEngine* engine);
void registerPrtArray(asIScriptEngine* engine);
