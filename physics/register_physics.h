// Registers the physics script interface: the types `physicEngine`, `physObject`,
// `physEnvObject`, `physJoint`, `createPhysicEngine` and every method; and, in a routine
// listed with the typed arrays, `arrayPhysObj`.  Needs the math value types, `string`,
// `vectorN`, `texture`, `effect` and `mesh` registered before.
#pragma once

class asIScriptEngine;

void registerPhysics(asIScriptEngine* engine);
void registerPhysicsArray(asIScriptEngine* engine);
