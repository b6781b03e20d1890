// The blur-and-glow recipe: createBlur lays out its 17 quads, executePostProcess draws them,
// ping-ponging between two render-target textures.
//
// Use:
//   PostProcessHandle blur = createBlur(width, height, 1.0);          // once
//   executePostProcess(*blur.get(), a.get(), b.get(), intensity);           // per frame, a → glow in a
//
// executePostProcess expects two distinct render-target textures (checked by the script native,
// see post_natives.h).  It works inside or outside the frame's scene and leaves the scene as it
// found it; sampler 0 has no texture afterwards.
#pragma once

#include <array>

#include "render/post/post_handle.h"

// Quad i's shift along x (horizontal quads) or y (vertical ones), its weight and its switch.
struct BlurQuad {
  bool vertical;
  double offset;
  float weight;
  int32_t targetSwitch;
};

// The 17 quads for a picture `width` pixels wide: offsets in multiples of
// d = width × 0.0078125 × amount (1/128 of the width, scaled).
std::array<BlurQuad, kBlurQuadCount> blurQuads(int width, double amount);

// Builds the recipe's data: vertex buffer filled, weights, switches, and the common render
// target of id -1 reserved for this size.  A vertex buffer that cannot be made stays null.
PostProcessHandle createBlur(int width, int height, double amount);

void executePostProcess(const PostProcessData& data, IDirect3DTexture9* a, IDirect3DTexture9* b,
                        float intensity);
