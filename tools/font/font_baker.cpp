/*
 * Runs the bake from parsed options to the two output files. bakeFont finds and renders the face,
 * adds outline or glow, and measures each glyph's cell, widened to one width under --monospace. It
 * packs the cells, paints each image into a BGRA buffer and records each glyph's rectangle and
 * placement. It then writes the .mini text and the .tga. Glyphs, cells, sizes and placements
 * correspond by index throughout.
 */
#include "tools/font/font_baker.h"

#include <algorithm>

#include "tools/font/atlas_packing.h"
#include "tools/font/face_lookup.h"
#include "tools/font/glyph_bitmaps.h"
#include "tools/font/glyph_effects.h"
#include "tools/font/mini_writer.h"

namespace {

// A glyph's cell: its ink and its advance, whichever reaches further on either side.
struct GlyphCell {
  int inkOffset = 0;  // columns from the cell's left edge to the image's left column
  AtlasSize size;
};

// Example: left -2, width 10, advance 9 gives a cell from -2 to 9, 11 wide, with inkOffset 0. Left
// 1, width 6, advance 8 gives a cell 8 wide with inkOffset 1.
GlyphCell cellOf(const GlyphBitmap& glyph) {
  const int left = std::min(0, glyph.left);
  const int right = std::max(glyph.advance, glyph.left + glyph.width);
  return {glyph.left - left, {right - left, glyph.height}};
}

// The player centres every glyph on its pen and advances by the glyph's own width, so cells
// of one width space any face evenly.
void widenToWidest(const std::vector<GlyphBitmap>& glyphs, std::vector<GlyphCell>& cells) {
  int widest = 0;
  for (const GlyphCell& cell : cells) widest = std::max(widest, cell.size.width);
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i].size.width = widest;
    // This replaces the offset from cellOf. For widest 20 and an image 7 wide the offset is 6,
    // because integer division drops the half pixel.
    cells[i].inkOffset = (widest - glyphs[i].width) / 2;
  }
}

void paintGlyph(const GlyphBitmap& glyph, int x0, int y0, int textureWidth,
                std::vector<uint8_t>& bgra) {
  // The image always fits its placed cell, because a cell is never narrower than its image and
  // packAtlas reserved the cell's full size.
  for (int y = 0; y < glyph.height; ++y)
    for (int x = 0; x < glyph.width; ++x) {
      const size_t source = size_t(y) * glyph.width + x;
      uint8_t* pixel = &bgra[(size_t(y0 + y) * textureWidth + (x0 + x)) * 4];
      const uint8_t grey = glyph.shade.empty() ? 255 : glyph.shade[source];
      pixel[0] = pixel[1] = pixel[2] = grey;
      pixel[3] = glyph.coverage[source];
    }
}

}  // namespace

bool bakeFont(const BakeOptions& options, BakeSummary& summary, std::string& error) {
  // The name becomes a line of NAME.mini, so a line break would split that file's lines.
  if (options.textureName.find_first_of("\r\n") != std::string::npos) {
    error = "the texture name may not hold a line break";
    return false;
  }
  FaceFile face;
  if (!findFaceFile(options.face, face, error)) return false;
  RenderOptions render;
  render.pixelSize = options.pixelSize;
  render.distanceField = options.distanceFieldSpread > 0;
  render.spread = options.distanceFieldSpread;
  std::vector<GlyphBitmap> glyphs;
  FaceMetrics metrics;
  if (!renderGlyphs(face.path, face.index, options.codes, render, glyphs, metrics, error))
    return false;
  if (glyphs.empty()) {
    error = face.path + " has none of the characters asked for";
    return false;
  }
  // For example, ascender 24 and descender 6 give a 30-pixel line.
  const int lineHeight = metrics.ascender + metrics.descender;
  if (lineHeight <= 0) {
    error = face.path + " has no line height at " + std::to_string(options.pixelSize) + " px";
    return false;
  }

  std::vector<GlyphCell> cells;
  for (GlyphBitmap& glyph : glyphs) {
    // Applied before cellOf, so each cell is measured from the image as these calls leave it.
    addOutline(glyph, options.outline);
    addGlow(glyph, options.glow);
    cells.push_back(cellOf(glyph));
  }
  if (options.monospace) widenToWidest(glyphs, cells);
  std::vector<AtlasSize> sizes;
  for (const GlyphCell& cell : cells) sizes.push_back(cell.size);
  AtlasSize texture;
  std::vector<AtlasPlacement> placements;
  if (!packAtlas(sizes, options.padding, texture, placements)) {
    error = "the glyphs do not fit in a 4096 x 4096 texture; use a smaller --size or fewer --chars";
    return false;
  }

  // Clear pixels are white, so filtering at a glyph's edge never darkens it.
  std::vector<uint8_t> bgra(size_t(texture.width) * texture.height * 4, 255);
  // Every byte starts at 255, then each fourth byte, the alpha, is set to 0: transparent white.
  for (size_t i = 3; i < bgra.size(); i += 4) bgra[i] = 0;
  MiniFontFile mini;
  mini.lineHeight = lineHeight;
  mini.header4 = options.pixelSize;
  mini.header5 = options.padding;
  mini.textureWidth = texture.width;
  mini.textureHeight = texture.height;
  mini.textureName = options.textureName;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const GlyphBitmap& glyph = glyphs[i];
    paintGlyph(glyph, placements[i].x + cells[i].inkOffset, placements[i].y, texture.width, bgra);
    MiniGlyphRecord record;
    record.code = glyph.code;
    record.srcX = placements[i].x;
    record.srcY = placements[i].y;
    record.srcWidth = cells[i].size.width;
    record.srcHeight = cells[i].size.height;
    record.reserved1 = glyph.advance;
    // Example: ascender 24, glyph top 18 and height 20 give 48 - 36 + 20 = 32.
    record.top = 2 * metrics.ascender - 2 * glyph.top + glyph.height;
    record.reserved2 = glyph.top;
    mini.glyphs.push_back(record);
  }

  // Because of the short-circuit, the TGA is written only after the .mini succeeded.
  if (!writeTextFile(options.outputName + ".mini", miniText(mini), error) ||
      !writeTga(options.outputName + ".tga", texture.width, texture.height, bgra, error))
    return false;
  // summary is filled only when both files were written.
  summary = {face.path, static_cast<int>(glyphs.size()), texture.width, texture.height,
             lineHeight};
  return true;
}
