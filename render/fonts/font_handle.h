// The script type `font`: a handle held by value, empty by default, sharing one TextureFont
// between its copies; the last copy deletes the font.
#pragma once

#include "render/fonts/texture_font.h"
#include "store/rw_smart_pointer.h"

using FontHandle = RwSmartPointer<TextureFont, DeleteDestruct, TypeNameFunctor>;
