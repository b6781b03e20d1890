/*
 * Loads fonts by reading the name plus ".mini" through the active store as a private copy, parsing
 * it with readMiniFont and then loading the texture it names. createFontFromFile puts each
 * successful load in a process-wide map, so a name is read once and every later caller shares the
 * same TextureFont through a FontHandle copy.
 */
#include "render/fonts/font_loader.h"

#include <cstdio>
#include <map>
#include <memory>

#include "core/diagnostics.h"
#include "core/process_state.h"
#include "render/fonts/mini_reader.h"
#include "render/textures/texture_natives.h"
#include "store/rw_database.h"

namespace {

// Keyed by the name exactly as the script passed it.
std::map<std::string, FontHandle>& fontCache() {
  // Allocated once and never deleted, so the cached FontHandles are never destroyed at process
  // exit.
  static auto* cache = new std::map<std::string, FontHandle>;
  return *cache;
}

}  // namespace

std::string fontDescriptionName(const std::string& name) { return name + ".mini"; }

bool loadTextureFont(const std::string& name, TextureFont& font) {
  if (activeStore == nullptr) return false;
  const std::string fileName = fontDescriptionName(name);
  RwDataHandler_Text handler;
  RwTextHandle text;
  std::string missing;
  // LOAD_UNIQUE gives this font its own copy of the text; a store miss shows up in `missing`, not
  // in the return value.
  activeStore->load(fileName, handler, text, LOAD_UNIQUE, missing);
  if (!missing.empty() || !text) return false;

  MiniTextureLine texture;
  if (!readMiniFont(text.get(), fileName, font, texture)) return false;
  // Set before the texture check, but a texture failure still returns false, and
  // createFontFromFile then discards the whole font.
  font.loaded = true;
  font.texture = createTextureFromFile(texture.name);
  if (!font.texture) {
    std::printf("Failed to load font texture\n");
    Diagnostic diagnostic;
    diagnostic.file = fileName;
    diagnostic.line = texture.line;
    diagnostic.text = "the font texture '" + texture.name + "' is not a picture the player can read";
    reportDiagnostic(diagnostic);
    return false;
  }
  return true;
}

FontHandle createFontFromFile(const std::string& name) {
  const auto cached = fontCache().find(name);
  // A hit returns a copy that shares the cached font; the name must match exactly, so "fonts\\a"
  // and "fonts/a" are separate entries.
  if (cached != fontCache().end()) return cached->second;
  auto font = std::make_unique<TextureFont>();
  // The unique_ptr deletes the half-filled font, and no cache entry is made, so the next call
  // retries.
  if (!loadTextureFont(name, *font)) return FontHandle();
  // release() hands sole ownership to the handle; the map's copy keeps the font alive.
  FontHandle handle = ownedHandle<FontHandle>(font.release());
  fontCache().emplace(name, handle);
  return handle;
}
