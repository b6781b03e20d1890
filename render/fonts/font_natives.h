// The methods of the script type `font`: the five text drawers.  Each does nothing on an empty
// handle or a font that is not loaded.  createFontFromFile is in font_loader.h.
#pragma once

#include <string>

#include "render/fonts/font_handle.h"
#include "scriptlib/math_types.h"

// Draws the glyph of the text's first byte hanging to the right of the position.
void fontDrawCharacter(const vector3& position, float size, const std::string& text,
                       FontHandle* self);
void fontDrawString(const vector3& position, float size, const std::string& text,
                    FontHandle* self);
// `advance` > 0 replaces every glyph's width; `lineSpacing` > 0 replaces the 2.0 line step.
void fontDrawStringFixed(const vector3& position, float size, float advance, float lineSpacing,
                         const std::string& text, FontHandle* self);
// Starts at `origin` (glyph space), wraps past origin.x + extent.x, stops below extent.y.
void fontDrawTextBlock(const vector3& position, const vector3& origin, const vector3& extent,
                       float size, float advance, float lineSpacing, const std::string& text,
                       FontHandle* self);
// Around a circle of `radius` (world units) from `startAngle` (radians), at most 6.2 radians.
void fontDrawStringCircle(const vector3& position, float size, float radius, float startAngle,
                          const std::string& text, FontHandle* self);
