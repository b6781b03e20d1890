// The typed handle arrays of the script interface, registered after every handle type they
// hold: `arrayTexture` of `texture`. (The mesh and physics-object arrays join this routine
// with their element types.)
#pragma once

class asIScriptEngine;

void registerTypedArrays(asIScriptEngine* engine);
