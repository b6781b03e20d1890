// The global functions' registration in its order (see register_global_functions.h).
#include "scriptlib/register_global_functions.h"

#include <ctime>

#include "scriptlib/shared_random.h"

void registerGlobalFunctions(asIScriptEngine* engine) {
  seedSharedRandom(static_cast<uint32_t>(std::time(nullptr)));
  registerLogFunctions(engine);
  registerPlayerFunctions(engine);
  registerScalarFunctions(engine);
  registerConversionFunctions(engine);
}
