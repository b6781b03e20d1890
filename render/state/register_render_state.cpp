// The script declarations of the render-state interface, bound to the natives of
// render_state_functions.h, light_material.h and camera_functions.h.
#include "render/state/register_render_state.h"

#include <angelscript.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "render/state/camera_functions.h"
#include "render/state/light_material.h"
#include "render/state/render_state_functions.h"
#include "render/state/state_trackers.h"

namespace {

void check(int result, const char* declaration) {
  if (result >= 0) return;
  std::fprintf(stderr, "registerRenderState: cannot register \"%s\" (%d)\n", declaration, result);
  std::abort();
}

void global(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function) {
  check(engine->RegisterGlobalFunction(declaration, function, asCALL_CDECL), declaration);
}

void property(asIScriptEngine* engine, const char* type, const char* declaration, size_t offset) {
  check(engine->RegisterObjectProperty(type, declaration, static_cast<int>(offset)), declaration);
}

void constructLight(void* memory) { new (memory) ScriptLight(); }
void constructMaterial(void* memory) { new (memory) ScriptMaterial(); }

void registerLight(asIScriptEngine* engine) {
  check(engine->RegisterObjectType("light", sizeof(ScriptLight),
                                   asOBJ_VALUE | asOBJ_POD | asGetTypeTraits<ScriptLight>()),
        "light");
  check(engine->RegisterObjectBehaviour("light", asBEHAVE_CONSTRUCT, "void f()",
                                        asFUNCTION(constructLight), asCALL_CDECL_OBJLAST),
        "light()");
  const size_t record = offsetof(ScriptLight, record);
  property(engine, "light", "int type", record + offsetof(D3DLIGHT9, Type));
  property(engine, "light", "color diffuse", record + offsetof(D3DLIGHT9, Diffuse));
  property(engine, "light", "color specular", record + offsetof(D3DLIGHT9, Specular));
  property(engine, "light", "color ambient", record + offsetof(D3DLIGHT9, Ambient));
  property(engine, "light", "vector3 position", record + offsetof(D3DLIGHT9, Position));
  property(engine, "light", "vector3 direction", record + offsetof(D3DLIGHT9, Direction));
  property(engine, "light", "float range", record + offsetof(D3DLIGHT9, Range));
  property(engine, "light", "float falloff", record + offsetof(D3DLIGHT9, Falloff));
  property(engine, "light", "float attenuation0", record + offsetof(D3DLIGHT9, Attenuation0));
  property(engine, "light", "float attenuation1", record + offsetof(D3DLIGHT9, Attenuation1));
  property(engine, "light", "float attenuation2", record + offsetof(D3DLIGHT9, Attenuation2));
  property(engine, "light", "float theta", record + offsetof(D3DLIGHT9, Theta));
  property(engine, "light", "float phi", record + offsetof(D3DLIGHT9, Phi));
  check(engine->RegisterObjectMethod("light", "void bind(int)", asMETHOD(ScriptLight, bind),
                                     asCALL_THISCALL),
        "light.bind");
  check(engine->RegisterObjectMethod("light", "void enable(int)", asMETHOD(ScriptLight, enable),
                                     asCALL_THISCALL),
        "light.enable");
  check(engine->RegisterObjectMethod("light", "void loadLightScheme(string& in)",
                                     asMETHOD(ScriptLight, loadLightScheme), asCALL_THISCALL),
        "light.loadLightScheme");
}

void registerMaterial(asIScriptEngine* engine) {
  check(engine->RegisterObjectType("material", sizeof(ScriptMaterial),
                                   asOBJ_VALUE | asOBJ_POD | asGetTypeTraits<ScriptMaterial>()),
        "material");
  check(engine->RegisterObjectBehaviour("material", asBEHAVE_CONSTRUCT, "void f()",
                                        asFUNCTION(constructMaterial), asCALL_CDECL_OBJLAST),
        "material()");
  const size_t record = offsetof(ScriptMaterial, record);
  property(engine, "material", "color diffuse", record + offsetof(D3DMATERIAL9, Diffuse));
  property(engine, "material", "color ambient", record + offsetof(D3DMATERIAL9, Ambient));
  property(engine, "material", "color specular", record + offsetof(D3DMATERIAL9, Specular));
  property(engine, "material", "color emissive", record + offsetof(D3DMATERIAL9, Emissive));
  property(engine, "material", "float power", record + offsetof(D3DMATERIAL9, Power));
  check(engine->RegisterObjectMethod("material", "void setCurrent(int)",
                                     asMETHOD(ScriptMaterial, setCurrent), asCALL_THISCALL),
        "material.setCurrent");
}

}  // namespace

void registerRenderState(asIScriptEngine* engine) {
  // The trackers exist before any script can run.
  renderStateTracker();
  textureStageTracker(0);
  lightEnableTracker();

  registerLight(engine);
  registerMaterial(engine);

  global(engine, "void getWorldMatrix(matrix4 &out)", asFUNCTION(getWorldMatrix));
  global(engine, "void getViewMatrix(matrix4 &out)", asFUNCTION(getViewMatrix));
  global(engine, "void getProjectionMatrix(matrix4 &out)", asFUNCTION(getProjectionMatrix));
  global(engine, "void setWorldMatrix(matrix4 &in)", asFUNCTION(setWorldMatrix));
  global(engine, "void setClearColor(color &in)", asFUNCTION(setClearColor));
  global(engine, "void clearZBuffer()", asFUNCTION(clearZBuffer));
  global(engine, "void DXbeginScene()", asFUNCTION(DXbeginScene));
  global(engine, "void DXendScene()", asFUNCTION(DXendScene));
  global(engine, "void clearColorBuffer(color &in)", asFUNCTION(clearColorBuffer));
  global(engine, "void clearAllBuffers(color &in)", asFUNCTION(clearAllBuffers));
  global(engine, "void setTextureMatrix(int,matrix4 &in)", asFUNCTION(setTextureMatrix));
  global(engine, "void enableTextureMatrix(int,int)", asFUNCTION(enableTextureMatrix));
  global(engine, "void enableLight(int,int)", asFUNCTION(enableLight));
  global(engine, "void setGlobalAmbient(color &in)", asFUNCTION(setGlobalAmbient));
  global(engine, "void setSpecularEnabled(int)", asFUNCTION(setSpecularEnabled));
  global(engine, "void setLightSchemePos(string& in,int,vector3& in)",
         asFUNCTION(setLightSchemePos));
  global(engine, "void enableFog(color &in,float &in,float &in)", asFUNCTION(enableFog));
  global(engine, "void disableFog()", asFUNCTION(disableFog));
  global(engine, "void drawOp_enableZ(int)", asFUNCTION(drawOp_enableZ));
  global(engine, "void drawOp_enableZwrite(int)", asFUNCTION(drawOp_enableZwrite));
  global(engine, "void drawOp_CCWCull()", asFUNCTION(drawOp_CCWCull));
  global(engine, "void drawOp_CWCull()", asFUNCTION(drawOp_CWCull));
  global(engine, "void drawOp_noCull()", asFUNCTION(drawOp_noCull));
  global(engine, "void drawOp_setWireframe(int)", asFUNCTION(drawOp_setWireframe));
  global(engine, "void drawOp_clipPlane(int,int,float,float,float,float)",
         asFUNCTION(drawOp_clipPlane));
  global(engine, "void pushRenderState()", asFUNCTION(pushRenderState));
  global(engine, "void popRenderState()", asFUNCTION(popRenderState));
  global(engine, "void pushTextureStageState(int)", asFUNCTION(pushTextureStageState));
  global(engine, "void popTextureStageState(int)", asFUNCTION(popTextureStageState));

  global(engine, "void textureOp_null()", asFUNCTION(textureOp_null));
  global(engine, "void textureOp_stdLighting()", asFUNCTION(textureOp_stdLighting));
  global(engine, "void textureOp_modulate(int,float)", asFUNCTION(textureOp_modulate));
  global(engine, "void textureOp_customColorStage(int,int,int,int,int)",
         asFUNCTION(textureOp_customColorStage));
  global(engine, "void textureOp_customAlphaStage(int,int,int,int)",
         asFUNCTION(textureOp_customAlphaStage));

  global(engine, "void blendOp_colorBurn()", asFUNCTION(blendOp_colorBurn));
  global(engine, "void blendOp_2stageModulateAlpha()", asFUNCTION(blendOp_2stageModulateAlpha));
  global(engine, "void blendOp_null()", asFUNCTION(blendOp_null));
  global(engine, "void blendOp_additiveBlending()", asFUNCTION(blendOp_additiveBlending));
  global(engine, "void blendOp_additiveBlendingNoSaturate()",
         asFUNCTION(blendOp_additiveBlendingNoSaturate));
  global(engine, "void blendOp_additiveBlendingFactor(float)",
         asFUNCTION(blendOp_additiveBlendingFactor));
  global(engine, "void blendOp_blend(float)", asFUNCTION(blendOp_blend));
  global(engine, "void blendOp_alphaDecal(float)", asFUNCTION(blendOp_alphaDecal));
  global(engine, "void blendOp_writeAlphaValue(float)", asFUNCTION(blendOp_writeAlphaValue));
  global(engine, "void blendOp_decalTargetAlpha()", asFUNCTION(blendOp_decalTargetAlpha));

  global(engine, "vector3 getCameraPos()", asFUNCTION(getCameraPos));
  global(engine, "vector3 getCameraTarget()", asFUNCTION(getCameraTarget));
  global(engine, "vector3 getCameraUp()", asFUNCTION(getCameraUp));
  global(engine, "matrix4 getCameraViewMatrix()", asFUNCTION(getCameraViewMatrix));
  global(engine, "matrix4 getCameraProjMatrix()", asFUNCTION(getCameraProjMatrix));
  global(engine, "int getScreenWidth()", asFUNCTION(getScreenWidth));
  global(engine, "int getScreenHeight()", asFUNCTION(getScreenHeight));
  global(engine, "void setCameraPerspective(float,float,float,float)",
         asFUNCTION(setCameraPerspective));
  global(engine, "void setCameraPos(vector3 &in)", asFUNCTION(setCameraPos));
  global(engine, "void setCameraTarget(vector3 &in)", asFUNCTION(setCameraTarget));
  global(engine, "void setCameraUp(vector3 &in)", asFUNCTION(setCameraUp));
  global(engine, "void startCameraOverride()", asFUNCTION(startCameraOverride));
  global(engine, "void endCameraOverride()", asFUNCTION(endCameraOverride));
  global(engine, "int isInteractiveCamera()", asFUNCTION(isInteractiveCamera));
}
