// Registers the space partition on a script engine: the value type `bsp` (empty by default),
// its methods and createSpacePartitionForNodes.  Needs the math value types.
#pragma once

class asIScriptEngine;

void registerPartition(asIScriptEngine* engine);
