// The script interface every scriplet sees is registered on the script engine by a chain of
// routines, one per subsystem, in one fixed order: types must exist before the declarations that
// mention them.  The order is:
//
//   strings, math value types, textures, effects, meshes, vertex buffers, skinned meshes,
//   lines and trails, fonts, render state and camera, post-processing, physics, audio,
//   space partition, PRT, typed arrays (each part's own: arrayTexture, arrayMesh, arrayPhysObj),
//   the timeline's functions, the script host's natives, global functions.
//
// That order lives in ONE list, app/script_interface.cpp (app/ alone wires the parts together).
// A folder that adds to the script interface declares its routine in its own header (e.g. scriptlib/register_math_types.h:
// `void registerMathTypes(asIScriptEngine* engine);`) and adds one entry to that list at its
// place in the order above.  A routine that is not written yet is simply not listed.
//
// How a routine is written: it calls RegisterObjectType / RegisterGlobalFunction / ... on the
// engine it is given and asserts (or otherwise reports) a negative result; it keeps no state of
// its own about the engine, since every ScriptManager builds its own engine.  The engine allows
// unsafe references (asEP_ALLOW_UNSAFE_REFERENCES), so "string &inout" and plain "T &" parameters
// of value types register as written.
//
// How a test builds a ScriptManager with only part of the interface (e.g. a scriptlib test that
// needs strings and math types but no textures): pass its own list to the constructor,
//
//   const ScriptRegistration routines[] = {
//       {"strings", registerStringType}, {"math value types", registerMathTypes}};
//   ScriptManager manager(routines);
//
// or take a prefix of the full list with scriptInterfaceThrough("math value types")
// (app/script_interface.h).
// The script host's own natives (testDebug, the trace natives) take `string`, so a list that
// includes registerScriptHostNatives must include the string routine before it.
#pragma once

#include <span>

class asIScriptEngine;

using ScriptRegistrationRoutine = void (*)(asIScriptEngine* engine);

struct ScriptRegistration {
  const char* name;  // shown when a routine is looked up by name; no other use
  ScriptRegistrationRoutine routine;
};
