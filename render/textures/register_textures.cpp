// The script declarations of the texture interface.  The three handle types are value types
// whose assignment shares the object, as the handles' own assignment does.
#include "render/textures/register_textures.h"

#include <angelscript.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "render/textures/texture_functions.h"
#include "render/textures/texture_methods.h"

namespace {

void check(int result, const char* declaration) {
  if (result >= 0) return;
  std::fprintf(stderr, "registerTextures: cannot register \"%s\" (%d)\n", declaration, result);
  std::abort();
}

template <class Handle>
void constructHandle(void* memory) {
  new (memory) Handle();
}

template <class Handle>
void destructHandle(Handle* handle) {
  handle->~Handle();
}

template <class Handle>
Handle& assignHandle(const Handle& other, Handle* self) {
  self->assign(other);
  return *self;
}

template <class Handle>
void registerHandleType(asIScriptEngine* engine, const char* name, const char* assignDeclaration) {
  check(engine->RegisterObjectType(name, sizeof(Handle),
                                   asOBJ_VALUE | asGetTypeTraits<Handle>()),
        name);
  check(engine->RegisterObjectBehaviour(name, asBEHAVE_CONSTRUCT, "void f()",
                                        asFUNCTION(constructHandle<Handle>), asCALL_CDECL_OBJLAST),
        name);
  check(engine->RegisterObjectBehaviour(name, asBEHAVE_DESTRUCT, "void f()",
                                        asFUNCTION(destructHandle<Handle>), asCALL_CDECL_OBJLAST),
        name);
  check(engine->RegisterObjectMethod(name, assignDeclaration, asFUNCTION(assignHandle<Handle>),
                                     asCALL_CDECL_OBJLAST),
        assignDeclaration);
}

void method(asIScriptEngine* engine, const char* type, const char* declaration,
            const asSFuncPtr& function) {
  check(engine->RegisterObjectMethod(type, declaration, function, asCALL_CDECL_OBJFIRST),
        declaration);
}

void global(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function) {
  check(engine->RegisterGlobalFunction(declaration, function, asCALL_CDECL), declaration);
}

}  // namespace

void registerTextures(asIScriptEngine* engine) {
  registerHandleType<TextureHandle>(engine, "texture", "texture &opAssign(const texture &in)");
  registerHandleType<VolumeTextureHandle>(engine, "volumeTexture",
                                          "volumeTexture &opAssign(const volumeTexture &in)");
  registerHandleType<CubeTextureHandle>(engine, "cubeTexture",
                                        "cubeTexture &opAssign(const cubeTexture &in)");

  global(engine, "texture createTextureFromFile(string)", asFUNCTION(createTextureFromFile));
  global(engine, "texture createTextureFromFileEx(string,int)",
         asFUNCTION(createTextureFromFileEx));
  global(engine, "texture createTexture(int,int)", asFUNCTION(createTexture));
  global(engine, "texture createRenderTarget(int,int)", asFUNCTION(createRenderTarget));
  global(engine, "texture createMipmappedRenderTarget(int,int)",
         asFUNCTION(createMipmappedRenderTarget));
  global(engine, "texture getCommonRenderTarget(int,int,int,int)",
         asFUNCTION(getCommonRenderTarget));
  global(engine, "void getRenderTargetSize(int &inout,int &inout)",
         asFUNCTION(getRenderTargetSize));
  global(engine, "void setSamplerState(int,int)", asFUNCTION(setSamplerState));
  global(engine, "void setSamplerLinear(int,int)", asFUNCTION(setSamplerState));
  global(engine, "void setSamplerRepeatStyle(int,int)", asFUNCTION(setSamplerRepeatStyle));
  global(engine, "cubeTexture createCubeTextureFromFile(string)",
         asFUNCTION(createCubeTextureFromFile));
  global(engine, "cubeTexture createCubeTexture(int)", asFUNCTION(createCubeTexture));
  global(engine, "volumeTexture createVolumeTextureFromFile(string)",
         asFUNCTION(createVolumeTextureFromFile));
  global(engine, "void setSharedTexture(string &in,texture &in)", asFUNCTION(setSharedTexture));
  global(engine, "texture getSharedTexture(string &in)", asFUNCTION(getSharedTexture));
  global(engine, "void setSharedVolumeTexture(string &in,volumeTexture &in)",
         asFUNCTION(setSharedVolumeTexture));
  global(engine, "volumeTexture getSharedVolumeTexture(string &in)",
         asFUNCTION(getSharedVolumeTexture));
  global(engine, "void setSharedCubeTexture(string &in,cubeTexture &in)",
         asFUNCTION(setSharedCubeTexture));
  global(engine, "cubeTexture getSharedCubeTexture(string &in)",
         asFUNCTION(getSharedCubeTexture));

  method(engine, "texture", "void setCurrent(int)", asFUNCTION(textureSetCurrent));
  method(engine, "texture", "void removeCurrent(int)", asFUNCTION(textureRemoveCurrent));
  method(engine, "texture", "void fill(string &in,string &in)", asFUNCTION(textureFill));
  method(engine, "texture", "void getTextureData(int,vectorN &inout,int &out,int &out)",
         asFUNCTION(textureGetTextureData));
  method(engine, "texture", "void noise(float,float)", asFUNCTION(textureNoise));
  method(engine, "texture", "void blur(float,float,int)", asFUNCTION(textureBlur));
  method(engine, "texture", "void renderToTexture(string &in,string &in)",
         asFUNCTION(textureRenderToTextureBlack));
  method(engine, "texture", "void renderToTexture(string &in,string &in,color &in)",
         asFUNCTION(textureRenderToTexture));
  method(engine, "texture", "void renderOverlay(int,int)", asFUNCTION(textureRenderOverlay));
  method(engine, "texture", "void renderOverlayForVertexShader(int,int)",
         asFUNCTION(textureRenderOverlayForVertexShader));
  method(engine, "texture", "void renderScaledOverlay(float,float,float,float)",
         asFUNCTION(textureRenderScaledOverlay));
  method(engine, "texture", "void copyFromBackBuffer()", asFUNCTION(textureCopyFromBackBuffer));
  method(engine, "texture", "void copyTo(texture& inout)", asFUNCTION(textureCopyTo));
  method(engine, "texture", "void getSize(int &inout,int &inout)", asFUNCTION(textureGetSize));

  method(engine, "cubeTexture", "void renderToFromPosition(vector3,float,string &in,string &in)",
         asFUNCTION(cubeTextureRenderToFromPosition));
  method(engine, "cubeTexture", "void saveToFile(string)", asFUNCTION(cubeTextureSaveToFile));
}
