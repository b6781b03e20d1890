// Registers the physics script interface: the types `physicEngine`, `physObject`,
// `physEnvObject`, `physJoint` and `arrayPhysObj`, `createPhysicEngine` and every method.
// Needs the math value types, `string`, `texture` and `effect` registered before.
#pragma once

class asIScriptEngine;

void registerPhysics(asIScriptEngine* engine);
