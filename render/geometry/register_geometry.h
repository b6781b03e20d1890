// Registers the procedural geometry on a script engine, in two routines at their places in the
// registration order: registerVertexBuffers (the value type `vertexBuffer` with its
// constructors and methods, the billboard functions, draw3DLine) after meshes, and
// registerLines (the value type `line`) with the lines and trails.  Both need `string`, the
// math value types and `effect` registered before them.
#pragma once

class asIScriptEngine;

void registerVertexBuffers(asIScriptEngine* engine);
void registerLines(asIScriptEngine* engine);
