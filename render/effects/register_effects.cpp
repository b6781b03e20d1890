// The script declarations of the effect interface.
#include "render/effects/register_effects.h"

#include <angelscript.h>

#include "render/effects/effect_natives.h"
#include "render/effects/texture_shader_function.h"
#include "scriptlib/handle_registration.h"
#include "scriptlib/registration_tables.h"

void registerEffects(asIScriptEngine* engine) {
  // `effect` must be registered before any declaration below that names it; the opAssign
  // declaration is what script assignment between effects calls.
  registerHandleType<EffectHandle>(engine, "effect", "effect &opAssign(const effect &in)");

  // Global functions. The third string of generateProceduralTextureFromFile is accepted for the
  // script's sake but ignored by the native.
  const ScriptFunction functions[] = {
      {"effect createEffectFromFile(string)", asFUNCTION(createEffectFromFile)},
      {"texture generateProceduralTextureFromFile(string,string,string,int,int)",
       asFUNCTION(generateProceduralTextureFromFile)}};
  // Each declaration must match its native argument for argument; `string` by value and `string
  // &in` both reach the natives as a const std::string&.
  registerFunctions(engine, functions);

  // The script names differ from the natives' (begin runs effectBegin); `uint &inout` lets begin
  // write the pass count back into the script's variable.
  const ScriptFunction methods[] = {
      {"int isValid()", asFUNCTION(effectIsValid)},
      {"int validateTechnique(string &in)", asFUNCTION(effectValidateTechnique)},
      {"int setTechnique(string &in)", asFUNCTION(effectSetTechnique)},
      {"int begin(uint &inout,int)", asFUNCTION(effectBegin)},
      {"int end()", asFUNCTION(effectEnd)},
      {"int endNoCleanup()", asFUNCTION(effectEndNoCleanup)},
      {"int beginPass(uint)", asFUNCTION(effectBeginPass)},
      {"int endPass()", asFUNCTION(effectEndPass)},
      {"int commitChanges()", asFUNCTION(effectCommitChanges)},
      {"void setParamTexture(string,texture)", asFUNCTION(effectSetParamTexture)},
      {"void setParamCubeTexture(string,cubeTexture)", asFUNCTION(effectSetParamCubeTexture)},
      {"void setParamVolumeTexture(string,volumeTexture)", asFUNCTION(effectSetParamVolumeTexture)},
      {"void setParamFloat(string,float &in)", asFUNCTION(effectSetParamFloat)},
      {"void setParamInt(string,int &in)", asFUNCTION(effectSetParamInt)},
      {"void setParamVectorN(string,vectorN &in)", asFUNCTION(effectSetParamVectorN)},
      {"void setParamVector(string,vector3 &in)", asFUNCTION(effectSetParamVector)},
      {"void setParamVector4Array(string,vectorN &in)", asFUNCTION(effectSetParamVector4Array)},
      {"void setParamColor(string,color &in)", asFUNCTION(effectSetParamColor)},
      {"void setParamMatrix(string,matrix4 &in)", asFUNCTION(effectSetParamMatrix)},
      {"void cleanup()", asFUNCTION(effectCleanup)}};
  // Each native receives the EffectHandle* first, as registerHandleMethods arranges.
  registerHandleMethods(engine, "effect", methods);
}
