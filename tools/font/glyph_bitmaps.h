// Rendering the glyphs of one face at one pixel size with FreeType: an 8-bit coverage image
// per character code with its placement against the baseline, and the face's line metrics.
//
// Codes are bytes of script text and are taken as Latin-1: code c is Unicode code point c.
// A code the face has no glyph for is left out (the player then advances by its gap width);
// the space and other blank glyphs are kept with an empty image and their advance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GlyphBitmap {
  int code = 0;
  int width = 0;   // image size in pixels
  int height = 0;
  std::vector<uint8_t> coverage;  // width × height, rows top to bottom: the texture's alpha
  std::vector<uint8_t> shade;     // the same for its grey level; empty means white everywhere
  int left = 0;     // pen to the image's left column, pixels
  int top = 0;      // baseline up to the image's top row, pixels
  int advance = 0;  // pen advance, pixels
};

struct FaceMetrics {
  int ascender = 0;   // baseline up to the top of the line, pixels
  int descender = 0;  // baseline down to the bottom of the line, pixels (positive)
};

// How the coverage is made: plain anti-aliased, or a signed distance field of `spread` pixels
// (the edge at 128, inside above).
struct RenderOptions {
  int pixelSize = 32;
  bool distanceField = false;
  int spread = 8;
};

bool renderGlyphs(const std::string& fontFile, int faceIndex, const std::vector<int>& codes,
                  const RenderOptions& options, std::vector<GlyphBitmap>& glyphs,
                  FaceMetrics& metrics, std::string& error);
