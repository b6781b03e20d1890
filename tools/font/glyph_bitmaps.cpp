/*
 * Renders the requested character codes of one font face with FreeType into GlyphBitmap records
 * and measures the face's line. For each call, renderGlyphs creates one FreeType library and face
 * and sets the distance-field spread when asked. It then loads and renders every code the face
 * maps. copyBitmap copies each rendered bitmap row by row, together with its placement.
 */
#include "tools/font/glyph_bitmaps.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

namespace {

// 26.6 fixed point to whole pixels, rounded outward so nothing is cut.
int ceilPixels(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }
// Adding 32 before the shift rounds to the nearest pixel: 96 (1.5 px) gives 2, 95 gives 1.
int roundPixels(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

// Blank glyphs (the space) have nothing to render, and the distance-field renderer refuses them.
bool isBlank(const FT_GlyphSlot slot) {
  return slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points == 0;
}

GlyphBitmap copyBitmap(int code, const FT_GlyphSlot slot) {
  GlyphBitmap glyph;
  glyph.code = code;
  if (isBlank(slot)) {
    // A blank glyph keeps a 0×0 image and empty coverage but still carries its advance.
    glyph.advance = roundPixels(slot->advance.x);
    return glyph;
  }
  glyph.width = static_cast<int>(slot->bitmap.width);
  glyph.height = static_cast<int>(slot->bitmap.rows);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.advance = roundPixels(slot->advance.x);
  glyph.coverage.resize(size_t(glyph.width) * size_t(glyph.height));
  for (int y = 0; y < glyph.height; ++y) {
    // FreeType's pitch can exceed the width, or be negative for bottom-up bitmaps, so each row
    // starts at buffer + y × pitch rather than y × width.
    const unsigned char* row = slot->bitmap.buffer + ptrdiff_t(y) * slot->bitmap.pitch;
    for (int x = 0; x < glyph.width; ++x) glyph.coverage[size_t(y) * glyph.width + x] = row[x];
  }
  return glyph;
}

}  // namespace

bool renderGlyphs(const std::string& fontFile, int faceIndex, const std::vector<int>& codes,
                  const RenderOptions& options, std::vector<GlyphBitmap>& glyphs,
                  FaceMetrics& metrics, std::string& error) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    error = "FreeType could not start";
    return false;
  }
  if (options.distanceField) {
    FT_Int spread = options.spread;
    // The spread is set on both the outline ("sdf") and bitmap ("bsdf") distance-field renderers.
    FT_Property_Set(library, "sdf", "spread", &spread);
    FT_Property_Set(library, "bsdf", "spread", &spread);
  }
  FT_Face face = nullptr;
  bool ok = false;
  if (FT_New_Face(library, fontFile.c_str(), faceIndex, &face) != 0) {
    error = fontFile + " is not a font FreeType can read";
  } else if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(options.pixelSize)) != 0) {
    error = fontFile + " has no size " + std::to_string(options.pixelSize) + " px";
  } else {
    metrics.ascender = ceilPixels(face->size->metrics.ascender);
    // FreeType gives the descender as a negative value, so it is negated to a positive distance
    // below the baseline.
    metrics.descender = ceilPixels(-face->size->metrics.descender);
    const FT_Render_Mode mode = options.distanceField ? FT_RENDER_MODE_SDF : FT_RENDER_MODE_NORMAL;
    ok = true;
    for (const int code : codes) {
      // Glyph index 0 means the face has no glyph for the code; it is skipped, not reported.
      if (FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) == 0) continue;
      if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_DEFAULT) != 0 ||
          (!isBlank(face->glyph) && FT_Render_Glyph(face->glyph, mode) != 0)) {
        error = "FreeType could not render character " + std::to_string(code) + " of " + fontFile;
        ok = false;
        break;
      }
      glyphs.push_back(copyBitmap(code, face->glyph));
    }
  }
  // Face and library are released on every path once the library has started.
  if (face != nullptr) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return ok;
}
