// Rewrites shader code that the original platform's HLSL compiler accepted and glslang's HLSL
// front end refuses, before it is compiled.  Every line stays where it was, so messages still
// point at the file's lines.
//   - A function's `uniform` parameters are renamed and copied into locals of their own
//     names at the top of the body: the original compiled writes to them into a local copy.
//   - An array cast of a vector or array, `(float[4])v`, becomes the initialiser list
//     `{v[0], v[1], v[2], v[3]}` (as in `float a[4] = (float[4])v;`).
//   - A flat initialiser list of a struct with vector or matrix members,
//     `S s = {1, 2, 3};`, gets the braces of those members: `S s = {{1, 2}, 3};`.
// Code it does not recognise is left as it is.
//
// Use: source.shaderCode = fx::rewriteHlsl(source.shaderCode);
#pragma once

#include <string>

namespace fx {

std::string rewriteHlsl(const std::string& code);

}  // namespace fx
