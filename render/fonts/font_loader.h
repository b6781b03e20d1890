// Loading one ".mini" font through the active store, and the scripts' createFontFromFile with
// its process-wide cache by name.
//
// Use:
//   FontHandle title = createFontFromFile("fonts\\title");   // reads fonts\title.mini once
//   if (!title) ...   // missing or refused description, or a texture that is not a picture
//
// A texture file the store does not have ends the demo ("Error loading texture (%s) - Abort"),
// as every script texture load does.  Fonts in the cache are never freed; a failed load leaves
// no entry, so a later call with the same name tries again.
#pragma once

#include <string>

#include "render/fonts/font_handle.h"

// The description file of the font a script names: `name` + ".mini" ("fonts\\title" ->
// "fonts\\title.mini").  The texture is the one that file names.
std::string fontDescriptionName(const std::string& name);

// Reads fontDescriptionName(name) (a private copy, LOAD_UNIQUE) into `font` and loads its texture.
// True when the font is `loaded` and has its texture.
bool loadTextureFont(const std::string& name, TextureFont& font);

FontHandle createFontFromFile(const std::string& name);
