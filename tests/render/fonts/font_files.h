// Font files for the loading, drawing and script tests, written into the test's working
// folder: a ".mini" description and its texture, an 8 x 8 picture whose upper half is opaque
// red and lower half opaque green.
//
// The test font: line height 8 on the 8 x 8 texture;
//   'A' the whole texture (0, 0, 8 x 8, top 8): drawn centred, x and y in [-1, 1]
//   'B' its left half (0, 0, 4 x 8, top 8):     drawn centred, x in [-0.5, 0.5], y in [-1, 1]
#pragma once

#include <string>

// Writes NAME.mini naming `textureName`, in the original CR LF layout.
void writeTestFont(const std::string& name, const std::string& textureName);
// Writes the 8 x 8 red-over-green picture as a PNG.
void writeTestTexture(const std::string& fileName);
void writeTextFile(const std::string& fileName, const std::string& text);
// Writes the test font and its texture under the running test's name and returns the name.
// Fonts stay cached for the process with their textures on the device they were made on, so
// each test that draws loads a font of its own.
std::string writeTestFontOfThisTest();
