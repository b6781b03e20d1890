// The tileable noise field of texture.noise(scale, octaves): octaves of improved noise, each
// blended from four shifted copies so the field repeats every `scale` in texture space, then
// mapped to [0, 1] and written as grey (alpha = grey) into 32-bit pixels.
#pragma once

#include <cstddef>
#include <cstdint>

// The field's value in [0, 1] at pixel (x, y) of a width × height texture.  x = width gives
// the value at x = 0 again, and likewise for y.
float tileableNoiseValue(int x, int y, int width, int height, float scale, int octaves);

// trunc(max(octaves, 1)), as noise() reads its octave argument.
int noiseOctaveCount(float octaves);

// Fills width × height pixels (rows `pitchBytes` apart) with grey g = trunc(value × 255) in all
// four bytes.
void fillTileableNoise(uint8_t* pixels, size_t pitchBytes, int width, int height, float scale,
                       int octaves);
