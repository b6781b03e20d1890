// The natives behind the script type `effect`: loading through the data store, techniques,
// the drawing protocol with the automatic world/view/projection parameters filled at every
// begin, parameter setters by name, and the cleanup of the textures bound to the effect.
// Every method does nothing (and returns 0) on an effect that holds no EffectData.  The
// handle is the first argument, as the script engine passes it.
#pragma once

#include <string>

#include "render/effects/effect_handle.h"
#include "render/textures/texture_handle.h"
#include "scriptlib/math_types.h"

EffectHandle createEffectFromFile(const std::string& name);

int effectIsValid(EffectHandle* self);
int effectValidateTechnique(EffectHandle* self, const std::string& name);
int effectSetTechnique(EffectHandle* self, const std::string& name);
int effectBegin(EffectHandle* self, unsigned& passes, int flags);
int effectEnd(EffectHandle* self);
int effectEndNoCleanup(EffectHandle* self);
int effectBeginPass(EffectHandle* self, unsigned pass);
int effectEndPass(EffectHandle* self);
int effectCommitChanges(EffectHandle* self);
void effectSetParamTexture(EffectHandle* self, const std::string& name, const TextureHandle& t);
void effectSetParamCubeTexture(EffectHandle* self, const std::string& name,
                               const CubeTextureHandle& t);
void effectSetParamVolumeTexture(EffectHandle* self, const std::string& name,
                                 const VolumeTextureHandle& t);
void effectSetParamFloat(EffectHandle* self, const std::string& name, const float& value);
void effectSetParamInt(EffectHandle* self, const std::string& name, const int& value);
void effectSetParamVectorN(EffectHandle* self, const std::string& name, const vectorN& values);
void effectSetParamVector(EffectHandle* self, const std::string& name, const vector3& v);
void effectSetParamVector4Array(EffectHandle* self, const std::string& name, const vectorN& values);
void effectSetParamColor(EffectHandle* self, const std::string& name, const color& c);
void effectSetParamMatrix(EffectHandle* self, const std::string& name, const matrix4& m);
void effectCleanup(EffectHandle* self);
