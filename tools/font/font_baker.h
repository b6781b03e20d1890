// The whole bake of quill-font: find the face, render the glyphs, add the chosen look, pack
// them into one texture and write NAME.mini and NAME.tga.
//
// Placement: the line is ascender + descender pixels high (the font's lineHeight, 2 units in
// glyph space, so a line break moves exactly one line); every glyph cell spans the glyph's
// advance (and any ink beyond it), so the player's advance of 1.2 × width keeps the face's
// proportions (or, with --monospace, every cell is as wide as the widest, the ink centred, so
// the centred glyphs of any face are evenly spaced); `top` is written so that every glyph sits on one baseline, the ascender at the
// top of the 2-unit line.
#pragma once

#include <string>

#include "tools/font/bake_options.h"

struct BakeSummary {
  std::string faceFile;
  int glyphCount = 0;
  int textureWidth = 0;
  int textureHeight = 0;
  int lineHeight = 0;
};

bool bakeFont(const BakeOptions& options, BakeSummary& summary, std::string& error);
