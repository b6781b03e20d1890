// generateProceduralTextureFromFile over the effect framework's texture shaders.
#include "render/effects/texture_shader_function.h"

#include <cstdio>

#include "core/process_state.h"
#include "platform/effect/texture_shader.h"
#include "platform/image/d3dx_texture.h"
#include "platform/shell/files.h"
#include "render/textures/texture_natives.h"

namespace {

// Reads the file in 4096-byte chunks appended to `text`; a read error stops the loop like end of
// file. The result is false only when the file cannot be opened.
bool readFile(const std::string& name, std::string* text) {
  std::FILE* f = shell::openFile(name, "rb");
  if (!f) return false;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
  std::fclose(f);
  return true;
}

}  // namespace

TextureHandle generateProceduralTextureFromFile(const std::string& file,
                                                const std::string& function, const std::string&,
                                                int width, int height) {
  // Each failure returns an empty texture, and the shader is released on every path once it
  // exists.
  std::string code, errors;
  if (!readFile(file, &code)) return TextureHandle();
  fx::TextureShader* shader = fx::compileTextureShader(device, code, function, &errors);
  if (!shader) return TextureHandle();
  IDirect3DTexture9* texture = nullptr;
  // The size is checked before the cast, so a negative width cannot turn into a huge UINT.
  if (width <= 0 || height <= 0 ||
      D3DXCreateTexture(device, UINT(width), UINT(height), 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                        &texture) != D3D_OK) {
    fx::releaseTextureShader(shader);
    return TextureHandle();
  }
  const HRESULT filled = fx::fillTexture(device, texture, shader);
  fx::releaseTextureShader(shader);
  // A failed fill releases the texture, which nothing else holds yet.
  if (filled != D3D_OK) {
    texture->Release();
    return TextureHandle();
  }
  // The handle takes over the texture's one reference.
  return ownedHandle<TextureHandle>(texture);
}
