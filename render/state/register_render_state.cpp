// The script declarations of the render-state interface, bound to the natives of
// render_state_functions.h, light_material.h and camera_functions.h.
#include "render/state/register_render_state.h"

#include <angelscript.h>

#include <cstddef>
#include <new>

#include "render/state/camera_functions.h"
#include "render/state/light_material.h"
#include "render/state/render_state_functions.h"
#include "render/state/state_trackers.h"
#include "scriptlib/registration_tables.h"

namespace {

// Runs the C++ default constructor in the engine's memory. A new script `light` therefore starts
// as a point light with boundIndex -1 and every other field zero. A new `material` starts all
// zero.
void constructLight(void* memory) { new (memory) ScriptLight(); }
void constructMaterial(void* memory) { new (memory) ScriptMaterial(); }
// Each wrapper takes the script object as its last parameter and forwards to the member function.
// Script methods are registered against these free functions, not against member pointers.
void lightBind(int index, ScriptLight* light) { light->bind(index); }
void lightEnable(int on, ScriptLight* light) { light->enable(on); }
void lightLoadLightScheme(const std::string& name, ScriptLight* light) {
  light->loadLightScheme(name);
}
void materialSetCurrent(int on, ScriptMaterial* material) { material->setCurrent(on); }

// A property offset is counted from the start of the script object: the record's offset inside
// ScriptLight plus the field's offset inside the device struct. The record is the first member, so
// its offset is 0 today. Keeping it in the sum keeps the offsets right if members move.
constexpr int lightField(size_t fieldOffset) {
  return static_cast<int>(offsetof(ScriptLight, record) + fieldOffset);
}
constexpr int materialField(size_t fieldOffset) {
  return static_cast<int>(offsetof(ScriptMaterial, record) + fieldOffset);
}

// Registers `light` as a value type with POD semantics, so the engine may copy it byte for byte.
// asGetTypeTraits adds flags for the constructor, destructor and assignment this C++ type actually
// has. The result code and type name go to requireRegistered.
void registerLight(asIScriptEngine* engine) {
  requireRegistered(engine->RegisterObjectType("light", sizeof(ScriptLight),
                                               asOBJ_VALUE | asOBJ_POD |
                                                   asGetTypeTraits<ScriptLight>()),
                    "light");
  // The one behaviour is the default constructor, so declaring `light l;` in a script gives the
  // constructor's defaults.
  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(constructLight)}};
  registerBehaviours(engine, "light", behaviours);
  // Each script property reads and writes the device record in place at its offset. The script
  // types `color` and `vector3` must therefore have the same layout as D3DCOLORVALUE and
  // D3DVECTOR. `int type` exposes the device's light-type value as a plain int, so scripts assign
  // it as a number.
  const ScriptProperty properties[] = {
      {"int type", lightField(offsetof(D3DLIGHT9, Type))},
      {"color diffuse", lightField(offsetof(D3DLIGHT9, Diffuse))},
      {"color specular", lightField(offsetof(D3DLIGHT9, Specular))},
      {"color ambient", lightField(offsetof(D3DLIGHT9, Ambient))},
      {"vector3 position", lightField(offsetof(D3DLIGHT9, Position))},
      {"vector3 direction", lightField(offsetof(D3DLIGHT9, Direction))},
      {"float range", lightField(offsetof(D3DLIGHT9, Range))},
      {"float falloff", lightField(offsetof(D3DLIGHT9, Falloff))},
      {"float attenuation0", lightField(offsetof(D3DLIGHT9, Attenuation0))},
      {"float attenuation1", lightField(offsetof(D3DLIGHT9, Attenuation1))},
      {"float attenuation2", lightField(offsetof(D3DLIGHT9, Attenuation2))},
      {"float theta", lightField(offsetof(D3DLIGHT9, Theta))},
      {"float phi", lightField(offsetof(D3DLIGHT9, Phi))}};
  registerProperties(engine, "light", properties);
  // `string& in` passes the script string to the wrapper's const std::string reference.
  const ScriptFunction methods[] = {
      {"void bind(int)", asFUNCTION(lightBind)},
      {"void enable(int)", asFUNCTION(lightEnable)},
      {"void loadLightScheme(string& in)", asFUNCTION(lightLoadLightScheme)}};
  registerMethods(engine, "light", methods);
}

// Same pattern as registerLight: a POD value type whose properties sit directly on the device
// material record.
void registerMaterial(asIScriptEngine* engine) {
  requireRegistered(engine->RegisterObjectType("material", sizeof(ScriptMaterial),
                                               asOBJ_VALUE | asOBJ_POD |
                                                   asGetTypeTraits<ScriptMaterial>()),
                    "material");
  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(constructMaterial)}};
  registerBehaviours(engine, "material", behaviours);
  // Only the five material fields of D3DMATERIAL9 are exposed; a ScriptMaterial holds nothing
  // else.
  const ScriptProperty properties[] = {
      {"color diffuse", materialField(offsetof(D3DMATERIAL9, Diffuse))},
      {"color ambient", materialField(offsetof(D3DMATERIAL9, Ambient))},
      {"color specular", materialField(offsetof(D3DMATERIAL9, Specular))},
      {"color emissive", materialField(offsetof(D3DMATERIAL9, Emissive))},
      {"float power", materialField(offsetof(D3DMATERIAL9, Power))}};
  registerProperties(engine, "material", properties);
  // setCurrent(0) installs an all-zero material rather than the script's own.
  const ScriptFunction methods[] = {{"void setCurrent(int)", asFUNCTION(materialSetCurrent)}};
  registerMethods(engine, "material", methods);
}

}  // namespace

// The two types are registered before the global function table.
void registerRenderState(asIScriptEngine* engine) {
  // The trackers exist before any script can run.
  renderStateTracker();
  // Only stage 0's tracker is touched here.
  textureStageTracker(0);
  lightEnableTracker();

  registerLight(engine);
  registerMaterial(engine);
  // asFUNCTION carries only a function pointer, not a signature. Each declaration string must
  // therefore match its native's parameters exactly in type, count and order, or the call reads
  // its arguments wrongly. `&in` declarations map to the natives' const references, `&out` to the
  // plain references the getters write through. The camera getters return vector3 and matrix4 by
  // value.
  const ScriptFunction functions[] = {
      {"void getWorldMatrix(matrix4 &out)", asFUNCTION(getWorldMatrix)},
      {"void getViewMatrix(matrix4 &out)", asFUNCTION(getViewMatrix)},
      {"void getProjectionMatrix(matrix4 &out)", asFUNCTION(getProjectionMatrix)},
      {"void setWorldMatrix(matrix4 &in)", asFUNCTION(setWorldMatrix)},
      {"void setClearColor(color &in)", asFUNCTION(setClearColor)},
      {"void clearZBuffer()", asFUNCTION(clearZBuffer)},
      {"void DXbeginScene()", asFUNCTION(DXbeginScene)},
      {"void DXendScene()", asFUNCTION(DXendScene)},
      {"void clearColorBuffer(color &in)", asFUNCTION(clearColorBuffer)},
      {"void clearAllBuffers(color &in)", asFUNCTION(clearAllBuffers)},
      {"void setTextureMatrix(int,matrix4 &in)", asFUNCTION(setTextureMatrix)},
      {"void enableTextureMatrix(int,int)", asFUNCTION(enableTextureMatrix)},
      {"void enableLight(int,int)", asFUNCTION(enableLight)},
      {"void setGlobalAmbient(color &in)", asFUNCTION(setGlobalAmbient)},
      {"void setSpecularEnabled(int)", asFUNCTION(setSpecularEnabled)},
      {"void setLightSchemePos(string& in,int,vector3& in)", asFUNCTION(setLightSchemePos)},
      {"void enableFog(color &in,float &in,float &in)", asFUNCTION(enableFog)},
      {"void disableFog()", asFUNCTION(disableFog)},
      {"void drawOp_enableZ(int)", asFUNCTION(drawOp_enableZ)},
      {"void drawOp_enableZwrite(int)", asFUNCTION(drawOp_enableZwrite)},
      {"void drawOp_CCWCull()", asFUNCTION(drawOp_CCWCull)},
      {"void drawOp_CWCull()", asFUNCTION(drawOp_CWCull)},
      {"void drawOp_noCull()", asFUNCTION(drawOp_noCull)},
      {"void drawOp_setWireframe(int)", asFUNCTION(drawOp_setWireframe)},
      {"void drawOp_clipPlane(int,int,float,float,float,float)", asFUNCTION(drawOp_clipPlane)},
      {"void pushRenderState()", asFUNCTION(pushRenderState)},
      {"void popRenderState()", asFUNCTION(popRenderState)},
      {"void pushTextureStageState(int)", asFUNCTION(pushTextureStageState)},
      {"void popTextureStageState(int)", asFUNCTION(popTextureStageState)},
      {"void textureOp_null()", asFUNCTION(textureOp_null)},
      {"void textureOp_stdLighting()", asFUNCTION(textureOp_stdLighting)},
      {"void textureOp_modulate(int,float)", asFUNCTION(textureOp_modulate)},
      {"void textureOp_customColorStage(int,int,int,int,int)", asFUNCTION(textureOp_customColorStage)},
      {"void textureOp_customAlphaStage(int,int,int,int)", asFUNCTION(textureOp_customAlphaStage)},
      {"void blendOp_colorBurn()", asFUNCTION(blendOp_colorBurn)},
      {"void blendOp_2stageModulateAlpha()", asFUNCTION(blendOp_2stageModulateAlpha)},
      {"void blendOp_null()", asFUNCTION(blendOp_null)},
      {"void blendOp_additiveBlending()", asFUNCTION(blendOp_additiveBlending)},
      {"void blendOp_additiveBlendingNoSaturate()", asFUNCTION(blendOp_additiveBlendingNoSaturate)},
      {"void blendOp_additiveBlendingFactor(float)", asFUNCTION(blendOp_additiveBlendingFactor)},
      {"void blendOp_blend(float)", asFUNCTION(blendOp_blend)},
      {"void blendOp_alphaDecal(float)", asFUNCTION(blendOp_alphaDecal)},
      {"void blendOp_writeAlphaValue(float)", asFUNCTION(blendOp_writeAlphaValue)},
      {"void blendOp_decalTargetAlpha()", asFUNCTION(blendOp_decalTargetAlpha)},
      {"vector3 getCameraPos()", asFUNCTION(getCameraPos)},
      {"vector3 getCameraTarget()", asFUNCTION(getCameraTarget)},
      {"vector3 getCameraUp()", asFUNCTION(getCameraUp)},
      {"matrix4 getCameraViewMatrix()", asFUNCTION(getCameraViewMatrix)},
      {"matrix4 getCameraProjMatrix()", asFUNCTION(getCameraProjMatrix)},
      {"int getScreenWidth()", asFUNCTION(getScreenWidth)},
      {"int getScreenHeight()", asFUNCTION(getScreenHeight)},
      {"void setCameraPerspective(float,float,float,float)", asFUNCTION(setCameraPerspective)},
      {"void setCameraPos(vector3 &in)", asFUNCTION(setCameraPos)},
      {"void setCameraTarget(vector3 &in)", asFUNCTION(setCameraTarget)},
      {"void setCameraUp(vector3 &in)", asFUNCTION(setCameraUp)},
      {"void startCameraOverride()", asFUNCTION(startCameraOverride)},
      {"void endCameraOverride()", asFUNCTION(endCameraOverride)},
      {"int isInteractiveCamera()", asFUNCTION(isInteractiveCamera)}};
  // The table is handed over whole, so adding a native means adding one entry here and declaring
  // it in the included headers.
  registerFunctions(engine, functions);
}
