// A small real-GL harness for the fixed-function program tests: an offscreen GL 3.3 core
// context (SDL's offscreen driver on Mesa's llvmpipe), compiling and linking generated
// programs, uploading their uniforms by name, drawing vertices through the attribute
// locations the generator documents, and reading pixels of the render target with the
// graphics API's top-left origin. It plays the device's part with the same conventions
// (unflipped render target, half-pixel shift, depth 0..1 remapped to GL), nothing more.
//
// Use: `FfGlHarness& gl = FfGlHarness::instance(); if (!gl.ready()) GTEST_SKIP();`
//      `auto program = gl.build(generateFixedFunctionProgram(key), &log);`
//      `gl.useDefaults(program, width, height); gl.setUniform(program, "ff_TextureFactor", {…});`
//      `gl.draw(key, vertices); uint32_t argb = gl.pixel(x, y);`
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gfx/fixed_function/ff_program_generator.h"
#include "platform/shell/window_handle.h"

// One vertex with every semantic; the harness feeds only those the key's layout has.
struct FfVertex {
  float position[4] = {0, 0, 0, 1};  // xyz, or x, y, z, rhw
  float normal[3] = {0, 0, 0};
  uint32_t diffuse = 0xFFFFFFFF;  // packed ARGB
  uint32_t specular = 0;
  float texCoord[2][4] = {};  // sets 0 and 1; higher sets repeat them
  float blendWeight[3] = {0, 0, 0};
  float pointSize = 1;
};

class FfGlHarness {
 public:
  static FfGlHarness& instance();
  bool ready() const { return ready_; }

  // Compiles and links; 0 with the compiler's messages in *log on failure.
  unsigned build(const FixedFunctionProgram& program, std::string* log);
  void release(unsigned program);

  // Makes `program` current on a fresh width x height render target cleared to `clear`
  // (ARGB) and uploads the device defaults: identity matrices, the clip fix-up for this
  // target, the viewport, point parameters, sampler units and white texture factor.
  void begin(unsigned program, int width, int height, uint32_t clear);
  void setUniform(const char* name, std::initializer_list<float> values);
  void setMatrix(const char* name, const float (&rowMajor)[16]);
  void setColor(const char* name, uint32_t argb);

  // A 2D texture of width x height ARGB texels (row 0 at v = 0), point-sampled, clamped,
  // bound to `stage`'s unit.
  void bindTexture2D(int stage, int width, int height, const std::vector<uint32_t>& argb);
  // A cube texture whose every face is one ARGB colour.
  void bindTextureCube(int stage, uint32_t argb);

  // Draws a triangle list (or points) with the attributes `program` declares, laid out as
  // the key given to render() says.
  void draw(const FixedFunctionProgram& program, const std::vector<FfVertex>& vertices,
            bool points = false);
  // ARGB of the pixel at (x, y), origin top-left.
  uint32_t pixel(int x, int y) const;

  // Generates, builds and begins `key`'s program, then lets `drawing` set uniforms and draw;
  // false (with the compiler's messages in *log) when the program does not build.
  bool render(const FixedFunctionKey& key, int width, int height, uint32_t clear,
              const std::function<void(FfGlHarness&, const FixedFunctionProgram&)>& drawing,
              std::string* log);

 private:
  FfGlHarness();
  // Kept for the whole run and never destroyed: closing the context unloads the GL driver
  // before the leak checker can attribute the driver's own allocations.
  HWND window_ = nullptr;
  bool ready_ = false;
  unsigned program_ = 0;
  FixedFunctionKey key_;
  unsigned framebuffer_ = 0, colorTexture_ = 0;
  unsigned textures_[8] = {};
  int width_ = 0, height_ = 0;
};

// Two triangles covering the NDC rectangle [x0,x1] x [y0,y1] at depth z, with texcoords
// (0,0) at the top-left to (1,1) at the bottom-right; `vertex` supplies the other fields.
std::vector<FfVertex> ffQuad(float x0, float y0, float x1, float y1, float z,
                             const FfVertex& vertex = FfVertex{});

// Expected channel from a 0..1 value, as the render target stores it.
int ffChannel(double value);
// Packs 0..1 channel values as ARGB.
uint32_t ffColor(double r, double g, double b, double a = 1.0);

// Whether every channel of `actual` is within `tolerance` of `expected`; the alpha channel
// only when `withAlpha`.
::testing::AssertionResult ffColorNear(uint32_t actual, uint32_t expected, int tolerance,
                                       bool withAlpha = false);
