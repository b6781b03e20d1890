// The script declarations of the texture interface.  The three handle types are value types
// whose assignment shares the object, as the handles' own assignment does.
#include "render/textures/register_textures.h"

#include <angelscript.h>

#include "render/textures/texture_natives.h"
#include "render/textures/texture_methods.h"
#include "scriptlib/handle_array.h"
#include "scriptlib/handle_registration.h"
#include "scriptlib/registration_tables.h"

void registerTextures(asIScriptEngine* engine) {
  // The opAssign declaration must name the same type as the second argument, because it is bound
  // as that type's assignment operator.
  registerHandleType<TextureHandle>(engine, "texture", "texture &opAssign(const texture &in)");
  registerHandleType<VolumeTextureHandle>(engine, "volumeTexture",
                                          "volumeTexture &opAssign(const volumeTexture &in)");
  registerHandleType<CubeTextureHandle>(engine, "cubeTexture",
                                        "cubeTexture &opAssign(const cubeTexture &in)");

  // Global functions, registered by their exact declarations. The script name comes from the
  // declaration, so setSamplerLinear is a second name for the setSamplerState native, and its
  // second argument is read as the same mode (1 or −1 linear, 2 anisotropic, other values point).
  const ScriptFunction functions[] = {
      {"texture createTextureFromFile(string)", asFUNCTION(createTextureFromFile)},
      {"texture createTextureFromFileEx(string,int)", asFUNCTION(createTextureFromFileEx)},
      {"texture createTexture(int,int)", asFUNCTION(createTexture)},
      {"texture createRenderTarget(int,int)", asFUNCTION(createRenderTarget)},
      {"texture createMipmappedRenderTarget(int,int)", asFUNCTION(createMipmappedRenderTarget)},
      {"texture getCommonRenderTarget(int,int,int,int)", asFUNCTION(getCommonRenderTarget)},
      {"void getRenderTargetSize(int &inout,int &inout)", asFUNCTION(getRenderTargetSize)},
      {"void setSamplerState(int,int)", asFUNCTION(setSamplerState)},
      {"void setSamplerLinear(int,int)", asFUNCTION(setSamplerState)},
      {"void setSamplerRepeatStyle(int,int)", asFUNCTION(setSamplerRepeatStyle)},
      {"cubeTexture createCubeTextureFromFile(string)", asFUNCTION(createCubeTextureFromFile)},
      {"cubeTexture createCubeTexture(int)", asFUNCTION(createCubeTexture)},
      {"volumeTexture createVolumeTextureFromFile(string)", asFUNCTION(createVolumeTextureFromFile)},
      {"void setSharedTexture(string &in,texture &in)", asFUNCTION(setSharedTexture)},
      {"texture getSharedTexture(string &in)", asFUNCTION(getSharedTexture)},
      {"void setSharedVolumeTexture(string &in,volumeTexture &in)", asFUNCTION(setSharedVolumeTexture)},
      {"volumeTexture getSharedVolumeTexture(string &in)", asFUNCTION(getSharedVolumeTexture)},
      {"void setSharedCubeTexture(string &in,cubeTexture &in)", asFUNCTION(setSharedCubeTexture)},
      {"cubeTexture getSharedCubeTexture(string &in)", asFUNCTION(getSharedCubeTexture)}};
  // These declarations mention texture, cubeTexture and volumeTexture, so the three handle types
  // must already be registered, as done above.
  registerFunctions(engine, functions);

  // Each native listed takes a TextureHandle& first, followed by the script arguments.
  // renderToTexture is overloaded on whether a clear colour is given. Without one, it goes to the
  // native that clears to (0, 0, 0, 0).
  const ScriptFunction textureMethods[] = {
      {"void setCurrent(int)", asFUNCTION(textureSetCurrent)},
      {"void removeCurrent(int)", asFUNCTION(textureRemoveCurrent)},
      {"void fill(string &in,string &in)", asFUNCTION(textureFill)},
      {"void getTextureData(int,vectorN &inout,int &inout,int &inout)", asFUNCTION(textureGetTextureData)},
      {"void noise(float,float)", asFUNCTION(textureNoise)},
      {"void blur(float,float,int)", asFUNCTION(textureBlur)},
      {"void renderToTexture(string &in,string &in)", asFUNCTION(textureRenderToTextureBlack)},
      {"void renderToTexture(string &in,string &in,color &in)", asFUNCTION(textureRenderToTexture)},
      {"void renderOverlay(int,int)", asFUNCTION(textureRenderOverlay)},
      {"void renderOverlayForVertexShader(int,int)", asFUNCTION(textureRenderOverlayForVertexShader)},
      {"void renderScaledOverlay(float,float,float,float)", asFUNCTION(textureRenderScaledOverlay)},
      {"void copyFromBackBuffer()", asFUNCTION(textureCopyFromBackBuffer)},
      {"void copyTo(texture& inout)", asFUNCTION(textureCopyTo)},
      {"void getSize(int &inout,int &inout)", asFUNCTION(textureGetSize)}};
  registerHandleMethods(engine, "texture", textureMethods);

  // Only cubeTexture gets methods beyond texture. volumeTexture gets none here, so scripts can
  // only create it and pass it through the shared registry.
  const ScriptFunction cubeTextureMethods[] = {
      {"void renderToFromPosition(vector3,float,string &in,string &in)", asFUNCTION(cubeTextureRenderToFromPosition)},
      {"void saveToFile(string)", asFUNCTION(cubeTextureSaveToFile)}};
  registerHandleMethods(engine, "cubeTexture", cubeTextureMethods);
}

void registerTextureArray(asIScriptEngine* engine) {
  // The element type is given by its script name, so registerTextures must already have registered
  // texture when this runs.
  registerHandleArray<TextureHandle>(engine, "arrayTexture", "texture");
}
