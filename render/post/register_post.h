// Registers the post-processing interface on a script engine: the value type `postProcess`
// (a handle held by value), "postProcess createBlur(int,int,double)" and its method
// "void executePostProcess(texture &inout,texture &inout,float)".  Needs `texture` registered
// before it.
#pragma once

class asIScriptEngine;

void registerPost(asIScriptEngine* engine);
