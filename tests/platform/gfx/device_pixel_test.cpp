// Pixels drawn by the GL device on llvmpipe, checked against values that follow from the
// original API's rules: clears, pixel coverage with integer pixel centres, clockwise
// culling, blending formulas, alpha test edges, depth test, render targets and copies,
// user clip planes, filtering, mip levels, compressed blocks and Present's orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/gfx/read_back.h"
#include "tests/platform/gfx/offscreen_device.h"

namespace {

// Most tests share this width and height, and several probes are derived from it (kSize / 2, kSize
// - 1).
constexpr UINT kSize = 32;

TEST(DevicePixels, ClearFillsTheTargetAndRectsOnlyTheirArea) {
  OffscreenDevice d(kSize, kSize);
  ASSERT_TRUE(d);
  // On this default target pixel() comes back with the top byte zero, so expectations leave alpha
  // out. Tests built on D3DFMT_A8R8G8B8 targets compare alpha too.
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0);
  EXPECT_EQ(d.pixel(0, 0), 0x336699u);
  EXPECT_EQ(d.pixel(kSize - 1, kSize - 1), 0x336699u);
  // This rect covers x 4..7 and y 2..5. The probes at x 8, y 6 and x 3 each check one excluded
  // side.
  const D3DRECT rect{4, 2, 8, 6};  // right and bottom exclusive
  d->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  EXPECT_EQ(d.pixel(4, 2), 0xFF0000u);
  EXPECT_EQ(d.pixel(7, 5), 0xFF0000u);
  EXPECT_EQ(d.pixel(8, 5), 0x336699u);
  EXPECT_EQ(d.pixel(7, 6), 0x336699u);
  EXPECT_EQ(d.pixel(3, 2), 0x336699u);
}

// Pixel centres are at integer coordinates: a pixel is covered when its centre lies in the
// quad, with the left and top edges inside and the right and bottom edges outside.
TEST(DevicePixels, PreTransformedQuadsCoverPixelsByIntegerCentres) {
  OffscreenDevice d(kSize, kSize);
  ASSERT_TRUE(d);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  // A quad from 0 to kSize holds every pixel centre, so every pixel must turn red.
  d.drawQuad(0, 0, float(kSize), float(kSize), 0xFFFF0000);
  const std::vector<D3DCOLOR> full = d.pixels();
  EXPECT_TRUE(std::all_of(full.begin(), full.end(), [](D3DCOLOR c) { return c == 0xFF0000u; }));

  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  d.drawQuad(0.25f, 3.25f, 10.25f, 7.25f, 0xFF00FF00);
  // Covered: x in [0.25, 10.25) -> 1..10, y in [3.25, 7.25) -> 4..7.
  EXPECT_EQ(d.pixel(0, 5), 0x000000u);
  EXPECT_EQ(d.pixel(1, 5), 0x00FF00u);
  EXPECT_EQ(d.pixel(10, 5), 0x00FF00u);
  EXPECT_EQ(d.pixel(11, 5), 0x000000u);
  EXPECT_EQ(d.pixel(5, 3), 0x000000u);
  EXPECT_EQ(d.pixel(5, 4), 0x00FF00u);
  EXPECT_EQ(d.pixel(5, 7), 0x00FF00u);
  EXPECT_EQ(d.pixel(5, 8), 0x000000u);
}

TEST(DevicePixels, CullingTreatsClockwiseTrianglesAsFront) {
  // With y growing downwards, (0,0) to (kSize,0) to (0,kSize) turns clockwise on screen. Pixel
  // (2,2) lies inside this triangle.
  const ScreenVertex clockwise[3] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                     {float(kSize), 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                     {0, float(kSize), 0.5f, 1, 0xFFFFFFFF, 0, 0}};
  // Swapping the last two vertices reverses the winding while covering the same pixels.
  const ScreenVertex counterClockwise[3] = {clockwise[0], clockwise[2], clockwise[1]};
  struct Case {
    DWORD cull;
    bool clockwiseDrawn, counterClockwiseDrawn;
  };
  for (const Case& c : {Case{D3DCULL_NONE, true, true}, Case{D3DCULL_CW, false, true},
                        Case{D3DCULL_CCW, true, false}}) {
    // A fresh device for each cull mode, so state from one case cannot carry into the next.
    OffscreenDevice d(kSize, kSize);
    ASSERT_TRUE(d);
    d->SetRenderState(D3DRS_CULLMODE, c.cull);
    d->SetFVF(kScreenVertexFvf);
    for (const auto* triangle : {clockwise, counterClockwise}) {
      d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
      d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex));
      const bool expected = triangle == clockwise ? c.clockwiseDrawn : c.counterClockwiseDrawn;
      // The pixel is white only when the triangle was drawn; otherwise it stays black from the
      // clear.
      EXPECT_EQ(d.pixel(2, 2), expected ? 0xFFFFFFu : 0u) << "cull mode " << c.cull;
    }
  }
}

// result = src * srcFactor (op) dst * dstFactor per channel, in 0..1, clamped.
TEST(DevicePixels, BlendingFollowsTheFactorAndOperationFormulas) {
  const D3DCOLOR source = 0x80C04020;  // a 0.502, r 0.753, g 0.251, b 0.125
  const D3DCOLOR dest = 0x40204080;    // a 0.251, r 0.125, g 0.251, b 0.502
  // Takes the byte at shift and scales it to 0..1.
  auto channel = [](D3DCOLOR c, int shift) { return double((c >> shift) & 0xFF) / 255.0; };
  struct Case {
    DWORD src, dst, op;
  };
  const Case cases[] = {
      {D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD},
      {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
      {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD},
      {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD},
      {D3DBLEND_INVDESTALPHA, D3DBLEND_DESTALPHA, D3DBLENDOP_ADD},
      {D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR, D3DBLENDOP_ADD},
      {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_SUBTRACT},
      {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT},
      {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_MIN},
      {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_MAX},
      {D3DBLEND_BOTHSRCALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD},
      {D3DBLEND_BLENDFACTOR, D3DBLEND_INVBLENDFACTOR, D3DBLENDOP_ADD},
  };
  const D3DCOLOR blendFactor = 0x33669933;
  for (const Case& c : cases) {
    OffscreenDevice d(8, 8, D3DFMT_A8R8G8B8);
    ASSERT_TRUE(d);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, dest, 1.0f, 0);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, c.src);
    d->SetRenderState(D3DRS_DESTBLEND, c.dst);
    d->SetRenderState(D3DRS_BLENDOP, c.op);
    d->SetRenderState(D3DRS_BLENDFACTOR, blendFactor);
    d.drawQuad(0, 0, 8, 8, source);
    D3DCOLOR expected = 0;
    // All four channels are computed, alpha (shift 24) included, because pixel() returns alpha on
    // this A8R8G8B8 target. For shift 24, s equals sa.
    for (int shift = 0; shift < 32; shift += 8) {
      const double s = channel(source, shift), t = channel(dest, shift);
      const double sa = channel(source, 24), da = channel(dest, 24);
      const double bf = channel(blendFactor, shift);
      auto factor = [&](DWORD blend) {
        switch (blend) {
          case D3DBLEND_ZERO: return 0.0;
          case D3DBLEND_ONE: return 1.0;
          case D3DBLEND_SRCALPHA: return sa;
          case D3DBLEND_INVSRCALPHA: return 1 - sa;
          case D3DBLEND_DESTALPHA: return da;
          case D3DBLEND_INVDESTALPHA: return 1 - da;
          case D3DBLEND_DESTCOLOR: return t;
          case D3DBLEND_SRCCOLOR: return s;
          case D3DBLEND_INVSRCCOLOR: return 1 - s;
          case D3DBLEND_BLENDFACTOR: return bf;
          case D3DBLEND_INVBLENDFACTOR: return 1 - bf;
          default: return 0.0;
        }
      };
      double fs = factor(c.src), fd = factor(c.dst);
      // BOTHSRCALPHA sets both factors itself, sa for the source and 1 - sa for the destination,
      // whatever c.dst says.
      if (c.src == D3DBLEND_BOTHSRCALPHA) fs = sa, fd = 1 - sa;
      double r = 0;
      switch (c.op) {
        // Worked example for SRCALPHA/INVSRCALPHA red: 0.753 * 0.502 + 0.125 * 0.498 = 0.440, and
        // times 255 this rounds to 112 (0x70).
        case D3DBLENDOP_ADD: r = s * fs + t * fd; break;
        // SUBTRACT can go negative: blue gives 0.125 - 0.502, which the clamp below turns into 0.
        case D3DBLENDOP_SUBTRACT: r = s * fs - t * fd; break;
        case D3DBLENDOP_REVSUBTRACT: r = t * fd - s * fs; break;
        // MIN and MAX ignore both factors.
        case D3DBLENDOP_MIN: r = std::min(s, t); break;
        case D3DBLENDOP_MAX: r = std::max(s, t); break;
      }
      // The expected value is rounded to nearest and may differ by one from the device's own
      // rounding, which is why the check allows a tolerance of 1.
      expected |= D3DCOLOR(std::lround(std::clamp(r, 0.0, 1.0) * 255.0)) << shift;
    }
    EXPECT_TRUE(colorNear(d.pixel(3, 3), expected, 1))
        << "src " << c.src << " dst " << c.dst << " op " << c.op;
  }
}

TEST(DevicePixels, SeparateAlphaBlendUsesItsOwnFactors) {
  OffscreenDevice d(8, 8, D3DFMT_A8R8G8B8);
  ASSERT_TRUE(d);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80404040, 1.0f, 0);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ZERO);
  d->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO);
  d.drawQuad(0, 0, 8, 8, 0xFF202020);
  // Colour uses ONE/ONE, so each channel is 0x40 + 0x20 = 0x60. Alpha uses ZERO/ZERO, so both 0x80
  // and 0xFF contribute nothing and alpha ends at 0.
  EXPECT_TRUE(colorNear(d.pixel(1, 1), 0x00606060, 1));
}

// The reference table: vertex alpha 0x80 against ALPHAREF 0x90 / 0x80 / 0x70.
TEST(DevicePixels, AlphaTestComparesFinalAlphaWithTheLowByteOfTheReference) {
  struct Case {
    DWORD func;
    bool visible[3];
  };
  const Case cases[] = {{D3DCMP_NEVER, {false, false, false}},  {D3DCMP_LESS, {true, false, false}},
                        {D3DCMP_EQUAL, {false, true, false}},   {D3DCMP_LESSEQUAL, {true, true, false}},
                        {D3DCMP_GREATER, {false, false, true}}, {D3DCMP_NOTEQUAL, {true, false, true}},
                        {D3DCMP_GREATEREQUAL, {false, true, true}}, {D3DCMP_ALWAYS, {true, true, true}}};
  // Only the low byte 0x70 of 0xFF70 takes part, so the third reference lies below the vertex
  // alpha 0x80. For example, LESS passes only against 0x90.
  const DWORD references[3] = {0x90, 0x80, 0xFF70};
  OffscreenDevice d(8, 8);
  ASSERT_TRUE(d);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  for (const Case& c : cases)
    for (int r = 0; r < 3; ++r) {
      // Clearing to red before each draw means green shows only when this draw passed.
      d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
      d->SetRenderState(D3DRS_ALPHAFUNC, c.func);
      d->SetRenderState(D3DRS_ALPHAREF, references[r]);
      d.drawQuad(0, 0, 8, 8, 0x8000FF00);
      EXPECT_EQ(d.pixel(4, 4), c.visible[r] ? 0x00FF00u : 0xFF0000u)
          << "func " << c.func << " ref 0x" << std::hex << references[r];
    }
}

TEST(DevicePixels, DepthTestComparesAgainstTheClearedDepth) {
  struct Case {
    DWORD zenable, func;
    float z;
    bool visible;
  };
  const Case cases[] = {{TRUE, D3DCMP_LESS, 0.4f, true},      {TRUE, D3DCMP_LESS, 0.6f, false},
                        {TRUE, D3DCMP_GREATER, 0.6f, true},   {TRUE, D3DCMP_GREATER, 0.4f, false},
                        {TRUE, D3DCMP_LESSEQUAL, 0.5f, true}, {FALSE, D3DCMP_NEVER, 0.9f, true}};
  OffscreenDevice d(8, 8);
  ASSERT_TRUE(d);
  for (const Case& c : cases) {
    // Depth is cleared to 0.5 in every case. LESS passes for 0.4, GREATER for 0.6 and LESSEQUAL
    // for the equal 0.5, and with ZENABLE FALSE even NEVER draws.
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.5f, 0);
    d->SetRenderState(D3DRS_ZENABLE, c.zenable);
    d->SetRenderState(D3DRS_ZFUNC, c.func);
    d.drawQuad(0, 0, 8, 8, 0xFFFFFFFF, c.z);
    EXPECT_EQ(d.pixel(4, 4), c.visible ? 0xFFFFFFu : 0u) << "func " << c.func << " z " << c.z;
  }
}

// Drawn into a texture's surface, copied and sampled back: the top-left quarter stays top-left.
TEST(DevicePixels, RenderToTextureKeepsTheTopLeftOriginThroughStretchRectAndSampling) {
  OffscreenDevice d(kSize, kSize);
  ASSERT_TRUE(d);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(d->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                             &texture, nullptr),
            D3D_OK);
  IDirect3DSurface9* surface = nullptr;
  IDirect3DSurface9* backBuffer = nullptr;
  // Both getters add a reference, released at the end together with the texture.
  texture->GetSurfaceLevel(0, &surface);
  d->GetRenderTarget(0, &backBuffer);
  d->SetRenderTarget(0, surface);
  D3DVIEWPORT9 viewport;
  d->GetViewport(&viewport);
  // Binding the 16x16 surface as the target resets the viewport to its size.
  EXPECT_EQ(viewport.Width, 16u);
  d->SetDepthStencilSurface(nullptr);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
  // Red fills the top-left 8x8 of the 16x16 texture; the rest stays green from the clear.
  d.drawQuad(0, 0, 8, 8, 0xFFFF0000);
  d->SetRenderTarget(0, backBuffer);

  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  const RECT dest{0, 0, 32, 32};
  // Stretching 16 to 32 doubles every texel, so the red quarter spans pixels 0..15. POINT keeps
  // the boundary between 15 and 16 sharp.
  ASSERT_EQ(d->StretchRect(surface, nullptr, backBuffer, &dest, D3DTEXF_POINT), D3D_OK);
  EXPECT_EQ(d.pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(d.pixel(15, 15), 0xFF0000u);
  EXPECT_EQ(d.pixel(16, 16), 0x00FF00u);
  EXPECT_EQ(d.pixel(31, 0), 0x00FF00u);

  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  d->SetTexture(0, texture);
  // Pixel (0,0) red and (31,0) green show that sampling does not flip the rows.
  d.drawQuad(-0.5f, -0.5f, kSize - 0.5f, kSize - 0.5f, 0xFFFFFFFF);
  EXPECT_EQ(d.pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(d.pixel(31, 31), 0x00FF00u);
  EXPECT_EQ(d.pixel(31, 0), 0x00FF00u);
  d->SetTexture(0, nullptr);
  surface->Release();
  backBuffer->Release();
  texture->Release();
}

// Fixed function: the plane is in world space; with identity transforms that is clip space,
// and x >= 0 keeps the right half of a full-screen quad.
TEST(DevicePixels, UserClipPlaneCutsAQuadInHalf) {
  struct Vertex {
    float x, y, z;
    D3DCOLOR color;
  };
  const Vertex quad[4] = {{-1, 1, 0.5f, 0xFFFFFFFF}, {1, 1, 0.5f, 0xFFFFFFFF},
                          {-1, -1, 0.5f, 0xFFFFFFFF}, {1, -1, 0.5f, 0xFFFFFFFF}};
  OffscreenDevice d(kSize, kSize);
  ASSERT_TRUE(d);
  // The plane (1, 0, 0, 0) keeps points where x >= 0. With identity transforms that edge falls at
  // pixel column kSize / 2 = 16.
  const float plane[4] = {1, 0, 0, 0};
  d->SetClipPlane(0, plane);
  d->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  // The two strip triangles cover the whole target before clipping.
  d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
  // Columns 14 and 17 sit on either side of that edge, with a margin for rasterisation.
  EXPECT_EQ(d.pixel(kSize / 2 - 2, 10), 0u);
  EXPECT_EQ(d.pixel(kSize / 2 + 1, 10), 0xFFFFFFu);
  EXPECT_EQ(d.pixel(0, 20), 0u);
  EXPECT_EQ(d.pixel(kSize - 1, 20), 0xFFFFFFu);
}

// Creates a managed texture and copies data[level] as one block from the start of each locked
// level. data therefore needs one entry per level, laid out as the locked memory is. It returns
// nullptr only when creation fails.
IDirect3DTexture9* makeTexture(OffscreenDevice& d, UINT width, UINT height, UINT levels,
                               D3DFORMAT format, const std::vector<std::vector<uint8_t>>& data) {
  IDirect3DTexture9* texture = nullptr;
  if (d->CreateTexture(width, height, levels, 0, format, D3DPOOL_MANAGED, &texture, nullptr) != D3D_OK)
    return nullptr;
  for (UINT level = 0; level < levels; ++level) {
    D3DLOCKED_RECT locked;
    texture->LockRect(level, &locked, nullptr, 0);
    std::memcpy(locked.pBits, data[level].data(), data[level].size());
    texture->UnlockRect(level);
  }
  return texture;
}

// Filling another texture between two draws must not change what the stage samples.
TEST(DevicePixels, UploadsBetweenDrawsLeaveTheBoundTexturesAlone) {
  OffscreenDevice d(4, 4);
  ASSERT_TRUE(d);
  // A8R8G8B8 bytes are in B, G, R, A memory order, so this texel is opaque red and other's texel
  // is opaque blue.
  IDirect3DTexture9* bound = makeTexture(d, 1, 1, 1, D3DFMT_A8R8G8B8, {{0x00, 0x00, 0xFF, 0xFF}});
  ASSERT_TRUE(bound);
  d->SetTexture(0, bound);
  d.drawQuad(0, 0, 4, 4, 0xFFFFFFFF);
  IDirect3DTexture9* other = makeTexture(d, 1, 1, 1, D3DFMT_A8R8G8B8, {{0xFF, 0x00, 0x00, 0xFF}});
  ASSERT_TRUE(other);
  D3DMATRIX world{};
  world._11 = world._22 = world._33 = world._44 = 1;
  d->SetTransform(D3DTS_WORLD, &world);  // a change that does not touch the samplers
  // If creating and filling other had disturbed stage 0, this draw would show blue instead of red.
  d.drawQuad(0, 0, 4, 4, 0xFFFFFFFF);
  EXPECT_EQ(d.pixel(2, 2), 0xFF0000u);
  d->SetTexture(0, nullptr);
  bound->Release();
  other->Release();
}

TEST(DevicePixels, PointAndLinearFilteringOfATwoTexelTexture) {
  const UINT width = 64;
  OffscreenDevice d(width, 4);
  ASSERT_TRUE(d);
  // Two L8 texels, black then white. L8 is read into all three colour channels, so results are
  // greys.
  IDirect3DTexture9* texture = makeTexture(d, 2, 1, 1, D3DFMT_L8, {{0x00, 0xFF}});
  ASSERT_TRUE(texture);
  d->SetTexture(0, texture);
  // CLAMP stops the linear filter from mixing the two edge texels through wrapping.
  d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  // With the default point filter, pixels 0..31 land on texel 0 and pixels 32..63 on texel 1.
  d.drawQuad(-0.5f, -0.5f, width - 0.5f, 3.5f, 0xFFFFFFFF);
  EXPECT_EQ(d.pixel(31, 1), 0x000000u);
  EXPECT_EQ(d.pixel(32, 1), 0xFFFFFFu);

  d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  d.drawQuad(-0.5f, -0.5f, width - 0.5f, 3.5f, 0xFFFFFFFF);
  // Pixel x samples u = (x + 0.5) / 64; texel centres are at u = 0.25 and 0.75.
  for (UINT x : {0u, 20u, 31u, 40u, 63u}) {
    const double u = (x + 0.5) / width;
    // For example, x = 20 gives u = 20.5 / 64 = 0.320, t = 0.141 and grey 36, and x = 40 gives
    // 195. At x = 0 and x = 63 the clamp yields 0 and 255.
    const double t = std::clamp((u - 0.25) / 0.5, 0.0, 1.0);
    const D3DCOLOR grey = D3DCOLOR(std::lround(t * 255.0));
    // A tolerance of 2 allows for the filter's own weight precision.
    EXPECT_TRUE(colorNear(d.pixel(x, 1), grey << 16 | grey << 8 | grey, 2)) << "x " << x;
  }
  d->SetTexture(0, nullptr);
  texture->Release();
}

// The reference table: levels red / green / blue; POINT mip filtering starts at MAXMIPLEVEL
// (clamped to the last level), NONE always samples level 0.
TEST(DevicePixels, MaxMipLevelChoosesTheMostDetailedLevelSampled) {
  OffscreenDevice d(8, 8);
  ASSERT_TRUE(d);
  // Writes the colour's bytes low byte first, so each texel lands in B, G, R, A memory order.
  auto solid = [](UINT texels, D3DCOLOR c) {
    std::vector<uint8_t> bytes;
    for (UINT i = 0; i < texels; ++i)
      for (int shift : {0, 8, 16, 24}) bytes.push_back(uint8_t(c >> shift));
    return bytes;
  };
  IDirect3DTexture9* texture = makeTexture(
      d, 4, 4, 3, D3DFMT_A8R8G8B8,
      {solid(16, 0xFFFF0000), solid(4, 0xFF00FF00), solid(1, 0xFF0000FF)});
  ASSERT_TRUE(texture);
  d->SetTexture(0, texture);
  struct Case {
    DWORD mipFilter, maxMipLevel;
    D3DCOLOR expected;
  };
  for (const Case& c : {Case{D3DTEXF_NONE, 2, 0xFF0000}, Case{D3DTEXF_POINT, 0, 0xFF0000},
                        Case{D3DTEXF_POINT, 1, 0x00FF00}, Case{D3DTEXF_POINT, 2, 0x0000FF},
                        Case{D3DTEXF_POINT, 3, 0x0000FF}}) {
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, c.mipFilter);
    d->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, c.maxMipLevel);
    // The 8x8 quad magnifies the 4x4 texture, so sampling uses the most detailed level allowed.
    // Each draw covers the probed pixel, so no clear is needed between cases.
    d.drawQuad(0, 0, 8, 8, 0xFFFFFFFF);
    EXPECT_EQ(d.pixel(4, 4), c.expected) << "mip " << c.mipFilter << " max " << c.maxMipLevel;
  }
  d->SetTexture(0, nullptr);
  texture->Release();
}

// One 4x4 block each: DXT1 colours c0 red, c1 blue, c2 = (2 c0 + c1) / 3; DXT5 alpha
// a0 255, a1 0 in eight-value mode, index 2 = (6 a0 + a1) / 7.
TEST(DevicePixels, CompressedBlocksDecodeByTheirFormulas) {
  OffscreenDevice d(4, 4, D3DFMT_A8R8G8B8);
  ASSERT_TRUE(d);
  // Point magnification with the -0.5 quad on a 4x4 target makes each pixel show exactly one
  // decoded texel.
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  // Row 0: indices 0,1,2,3; other rows index 0.
  const std::vector<uint8_t> dxt1 = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x00, 0x00, 0x00};
  IDirect3DTexture9* texture = makeTexture(d, 4, 4, 1, D3DFMT_DXT1, {dxt1});
  ASSERT_TRUE(texture);
  d->SetTexture(0, texture);
  d.drawQuad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF);
  // A tolerance of 1 absorbs rounding when the block colours are expanded and interpolated.
  EXPECT_TRUE(colorNear(d.pixel(0, 0), 0xFFFF0000, 1));
  EXPECT_TRUE(colorNear(d.pixel(1, 0), 0xFF0000FF, 1));
  EXPECT_TRUE(colorNear(d.pixel(2, 0), 0xFFAA0055, 1));  // (2*255+0)/3, (2*0+255)/3
  EXPECT_TRUE(colorNear(d.pixel(3, 0), 0xFF5500AA, 1));
  EXPECT_TRUE(colorNear(d.pixel(0, 3), 0xFFFF0000, 1));
  texture->Release();

  // Alpha indices: texel 0 -> 0 (a0), texel 1 -> 1 (a1), texel 2 -> 2; colour all red.
  const std::vector<uint8_t> dxt5 = {0xFF, 0x00, 0x88, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00};
  // The same device is reused; the DXT1 texture was released above, so the variable is simply
  // reassigned.
  texture = makeTexture(d, 4, 4, 1, D3DFMT_DXT5, {dxt5});
  ASSERT_TRUE(texture);
  d->SetTexture(0, texture);
  d.drawQuad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF);
  EXPECT_TRUE(colorNear(d.pixel(0, 0), 0xFFFF0000, 1));
  EXPECT_TRUE(colorNear(d.pixel(1, 0), 0x00FF0000, 1));
  EXPECT_TRUE(colorNear(d.pixel(2, 0), 0xDAFF0000, 1));  // 6*255/7 = 218.6
  d->SetTexture(0, nullptr);
  texture->Release();
}

// A 1x1 texture of each format, sampled onto an ARGB target: the channels the format
// defines, and the original's values for the ones it lacks.
TEST(DevicePixels, EachTextureFormatSamplesAsItsChannelsSay) {
  struct Case {
    D3DFORMAT format;
    std::vector<uint8_t> texel;
    D3DCOLOR expected;
    int tolerance;
  };
  // What a channel the format lacks reads as depends on the format: A8 gives black colour, R16F
  // gives G = B = 1, and each format without alpha gives 0xFF. Float formats get a tolerance of 1
  // for their conversion to 8 bits.
  const Case cases[] = {
      {D3DFMT_A8R8G8B8, {0x33, 0x22, 0x11, 0x80}, 0x80112233, 0},
      {D3DFMT_X8R8G8B8, {0x33, 0x22, 0x11, 0x00}, 0xFF112233, 0},
      {D3DFMT_A8B8G8R8, {0x11, 0x22, 0x33, 0x80}, 0x80112233, 0},
      {D3DFMT_R5G6B5, {0x00, 0xF8}, 0xFFFF0000, 0},              // red 31
      {D3DFMT_R5G6B5, {0xE0, 0x07}, 0xFF00FF00, 0},              // green 63
      {D3DFMT_A1R5G5B5, {0x1F, 0x80}, 0xFF0000FF, 0},            // alpha 1, blue 31
      {D3DFMT_A1R5G5B5, {0x00, 0x7C}, 0x00FF0000, 0},            // alpha 0, red 31
      {D3DFMT_A4R4G4B4, {0x5A, 0x8F}, 0x88FF55AA, 0},            // 4 bits x 17
      {D3DFMT_L8, {0x80}, 0xFF808080, 0},
      {D3DFMT_A8, {0x80}, 0x80000000, 0},
      {D3DFMT_A8L8, {0x40, 0xC0}, 0xC0404040, 0},
      {D3DFMT_R16F, {0x00, 0x38}, 0xFF80FFFF, 1},                // 0.5, G = B = 1
      {D3DFMT_G16R16F, {0x00, 0x38, 0x00, 0x34}, 0xFF8040FF, 1},  // r 0.5, g 0.25, B = 1
      {D3DFMT_A16B16G16R16F, {0x00, 0x38, 0x00, 0x34, 0x00, 0x3C, 0x00, 0x38}, 0x808040FF, 1},
      {D3DFMT_R32F, {0x00, 0x00, 0x80, 0x3E}, 0xFF40FFFF, 1},    // 0.25
      {D3DFMT_A32B32G32R32F, {0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0x80, 0x3F},
       0xFFFF0080, 1},
  };
  OffscreenDevice d(4, 4, D3DFMT_A8R8G8B8);
  ASSERT_TRUE(d);
  for (const Case& c : cases) {
    // One texture per case on one shared device, unbound and released before the next case.
    IDirect3DTexture9* texture = makeTexture(d, 1, 1, 1, c.format, {c.texel});
    ASSERT_TRUE(texture) << "format " << c.format;
    d->SetTexture(0, texture);
    d.drawQuad(0, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_TRUE(colorNear(d.pixel(1, 1), c.expected, c.tolerance)) << "format " << c.format;
    d->SetTexture(0, nullptr);
    texture->Release();
  }
}

// Bytes written to a system-memory surface go to a render target and come back unchanged.
TEST(DevicePixels, SurfaceBytesSurviveTheTripThroughTheBackend) {
  struct Case {
    D3DFORMAT format;
    UINT bytesPerPixel;
  };
  OffscreenDevice d(4, 4);
  ASSERT_TRUE(d);
  for (const Case& c : {Case{D3DFMT_A8R8G8B8, 4}, Case{D3DFMT_R5G6B5, 2}, Case{D3DFMT_A1R5G5B5, 2},
                        Case{D3DFMT_A4R4G4B4, 2}, Case{D3DFMT_L8, 1}, Case{D3DFMT_A16B16G16R16F, 8},
                        Case{D3DFMT_R32F, 4}, Case{D3DFMT_G16R16F, 4}}) {
    const UINT w = 5, h = 3;  // odd sizes catch pitch mistakes
    IDirect3DSurface9 *source = nullptr, *target = nullptr, *back = nullptr;
    ASSERT_EQ(d->CreateOffscreenPlainSurface(w, h, c.format, D3DPOOL_SYSTEMMEM, &source, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateRenderTarget(w, h, c.format, D3DMULTISAMPLE_NONE, 0, FALSE, &target, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateOffscreenPlainSurface(w, h, c.format, D3DPOOL_SYSTEMMEM, &back, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(source->LockRect(&locked, nullptr, 0), D3D_OK);
    // Rows of this system-memory surface must be packed at w * bytesPerPixel bytes, because the
    // single memcpy below assumes no padding between rows.
    EXPECT_EQ(locked.Pitch, INT(w * c.bytesPerPixel));
    std::vector<uint8_t> pattern(size_t(w) * h * c.bytesPerPixel);
    // i * 37 + 11 wraps modulo 256, which gives neighbouring bytes different values.
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = uint8_t(i * 37 + 11);
    // Half floats with all-ones exponents (NaN) may not round-trip; keep them finite.
    if (c.format == D3DFMT_A16B16G16R16F || c.format == D3DFMT_G16R16F || c.format == D3DFMT_R32F)
      for (size_t i = 1; i < pattern.size(); i += 2) pattern[i] &= 0x3F;
    std::memcpy(locked.pBits, pattern.data(), pattern.size());
    source->UnlockRect();
    // The pattern goes from system memory into the render target, then back into a second
    // system-memory surface.
    ASSERT_EQ(d->UpdateSurface(source, nullptr, target, nullptr), D3D_OK);
    ASSERT_EQ(d->GetRenderTargetData(target, back), D3D_OK);
    ASSERT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(std::memcmp(locked.pBits, pattern.data(), pattern.size()), 0) << "format " << c.format;
    back->UnlockRect();
    source->Release();
    target->Release();
    back->Release();
  }
}

TEST(DevicePixels, EveryDrawCallAndPrimitiveTypeReachesThePicture) {
  struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR color;
  };
  const D3DCOLOR white = 0xFFFFFFFF;
  OffscreenDevice d(kSize, kSize);
  ASSERT_TRUE(d);
  d->SetRenderState(D3DRS_POINTSIZE, 0x3F800000);  // 1.0f
  const DWORD fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
  struct Case {
    DWORD type;
    UINT count;
    std::vector<Vertex> vertices;
    UINT x, y;  // a pixel the primitive covers
  };
  // Each case names a pixel the primitive covers: the second point, the middle of the horizontal
  // line, the vertical segment of the strip, and the centre of the fan's square.
  const Case cases[] = {
      {D3DPT_POINTLIST, 2, {{5, 5, 0.5f, 1, white}, {20, 9, 0.5f, 1, white}}, 20, 9},
      {D3DPT_LINELIST, 1, {{2, 8, 0.5f, 1, white}, {12, 8, 0.5f, 1, white}}, 6, 8},
      {D3DPT_LINESTRIP, 2, {{2, 3, 0.5f, 1, white}, {12, 3, 0.5f, 1, white}, {12, 13, 0.5f, 1, white}}, 12, 9},
      {D3DPT_TRIANGLEFAN, 2,
       {{4, 4, 0.5f, 1, white}, {20, 4, 0.5f, 1, white}, {20, 20, 0.5f, 1, white}, {4, 20, 0.5f, 1, white}},
       12, 12},
  };
  d->SetFVF(fvf);
  for (const Case& c : cases) {
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(d->DrawPrimitiveUP(c.type, c.count, c.vertices.data(), sizeof(Vertex)), D3D_OK);
    EXPECT_EQ(d.pixel(c.x, c.y), 0xFFFFFFu) << "primitive type " << c.type;
    // (28, 28) lies outside every primitive, so this checks that nothing spilt across the target.
    EXPECT_EQ(d.pixel(28, 28), 0u) << "primitive type " << c.type;
  }

  // The same quad from a vertex buffer, 32-bit indices with a base vertex, and user memory.
  const Vertex quad[6] = {{0, 0, 0, 1, 0},  // skipped by the base vertex
                          {0, 0, 0, 1, 0},
                          {8, 8, 0.5f, 1, 0xFF00FF00}, {24, 8, 0.5f, 1, 0xFF00FF00},
                          {8, 24, 0.5f, 1, 0xFF00FF00}, {24, 24, 0.5f, 1, 0xFF00FF00}};
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  ASSERT_EQ(d->CreateVertexBuffer(sizeof quad, 0, fvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
  // 6 * 4 bytes hold six 32-bit indices.
  ASSERT_EQ(d->CreateIndexBuffer(6 * 4, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
  void* data = nullptr;
  // An offset of 0 and a size of 0 lock the whole buffer.
  vb->Lock(0, 0, &data, 0);
  std::memcpy(data, quad, sizeof quad);
  vb->Unlock();
  const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
  ib->Lock(0, 0, &data, 0);
  std::memcpy(data, indices, sizeof indices);
  ib->Unlock();
  d->SetStreamSource(0, vb, 0, sizeof(Vertex));
  d->SetIndices(ib);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  // Base vertex 2 turns indices 0,1,2,2,1,3 into vertices 2,3,4,4,3,5, the green square from (8,8)
  // to (24,24). (10,20) lies inside it and (25,20) outside.
  ASSERT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 0, 4, 0, 2), D3D_OK);
  EXPECT_EQ(d.pixel(10, 20), 0x00FF00u);
  EXPECT_EQ(d.pixel(25, 20), 0u);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  // Starting at vertex 2 draws the same four vertices as a strip.
  ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 2, 2), D3D_OK);
  EXPECT_EQ(d.pixel(20, 10), 0x00FF00u);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  const uint16_t userIndices[6] = {2, 3, 4, 4, 3, 5};
  // The 16-bit user indices 2..5 address the quad directly, with minimum vertex 2, four vertices
  // and no base vertex.
  ASSERT_EQ(d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 2, 4, 2, userIndices, D3DFMT_INDEX16, quad,
                                      sizeof(Vertex)),
            D3D_OK);
  EXPECT_EQ(d.pixel(20, 20), 0x00FF00u);
  EXPECT_EQ(d.pixel(4, 4), 0u);
  vb->Release();
  ib->Release();
}

// The reference's depth-bias test scaled to 160 pixels: a quad whose depth runs from 0 at the
// left edge to 1 at the right, against depth 0.5, passes where depth + bias <= 0.5.
TEST(DevicePixels, DepthBiasIsInDepthRangeUnits) {
  struct Vertex {
    float x, y, z;
    D3DCOLOR color;
  };
  for (D3DFORMAT depthFormat : {D3DFMT_D24S8, D3DFMT_D16}) {
    // At 160 pixels wide, pixel x has depth (x + 0.5) / 160 across the quad.
    OffscreenDevice d(160, 8, D3DFMT_X8R8G8B8, depthFormat);
    ASSERT_TRUE(d);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.5f, 0);
    d->SetRenderState(D3DRS_ZENABLE, TRUE);
    // With depth writes off, every pass is compared against the cleared 0.5, so each later pass
    // draws over earlier ones wherever it passes.
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // A pixel passes when (x + 0.5) / 160 + bias <= 0.5. So bias -0.2 passes left of x = 111.5, 0
    // left of 79.5, 0.2 left of 47.5 and 0.4 left of 15.5.
    const std::pair<float, D3DCOLOR> passes[] = {
        {-0.2f, 0xFFFF0000}, {0.0f, 0xFF00FF00}, {0.2f, 0xFF0000FF}, {0.4f, 0xFFFFFFFF}};
    for (const auto& [bias, color] : passes) {
      const Vertex quad[4] = {{-1, 1, 0, color}, {1, 1, 1, color}, {-1, -1, 0, color}, {1, -1, 1, color}};
      // The render state carries the float as its bit pattern, hence the bit_cast.
      d->SetRenderState(D3DRS_DEPTHBIAS, std::bit_cast<DWORD>(bias));
      d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    }
    struct Probe {
      UINT x;
      D3DCOLOR color;
    };
    // The probes sit two pixels either side of each boundary; for example, 14 gives 0.491 with
    // bias 0.4 and passes, while 18 gives 0.516 and fails. That margin leaves room for D16
    // precision.
    for (const Probe& p : {Probe{14, 0xFFFFFF}, Probe{18, 0x0000FF}, Probe{46, 0x0000FF}, Probe{50, 0x00FF00},
                           Probe{78, 0x00FF00}, Probe{82, 0xFF0000}, Probe{110, 0xFF0000}, Probe{114, 0}})
      EXPECT_EQ(d.pixel(p.x, 4), p.color) << "x " << p.x << " depth format " << depthFormat;
  }
}

// Stencil cleared to 8; clockwise triangles REPLACE with 3, counter-clockwise ones INCR to 9
// when two-sided, or use the clockwise ops (3) when not.
TEST(DevicePixels, TwoSidedStencilUsesTheCounterClockwiseOps) {
  for (BOOL twoSided : {TRUE, FALSE}) {
    OffscreenDevice d(kSize, kSize);
    ASSERT_TRUE(d);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 8);
    d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    d->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, twoSided);
    d->SetRenderState(D3DRS_STENCILREF, 3);
    d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    d->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
    d->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_INCR);
    // Colour writes are off, so this phase only changes the stencil.
    d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    d.drawQuad(0, 0, 16, 32, 0xFFFFFFFF);  // clockwise, left half
    const ScreenVertex ccw[4] = {{16, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {16, 32, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                 {32, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {32, 32, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    d->SetFVF(kScreenVertexFvf);
    // (16,0), (16,32), (32,0) wind counter-clockwise, so the right half takes the CCW ops.
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, ccw, sizeof(ScreenVertex));
    d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    // Back to one-sided EQUAL tests with KEEP: red lands where the stencil is 3 and green where it
    // is 9.
    d->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
    d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    for (const auto& [value, color] : {std::pair<DWORD, D3DCOLOR>{3, 0xFFFF0000}, {9, 0xFF00FF00}}) {
      d->SetRenderState(D3DRS_STENCILREF, value);
      d.drawQuad(0, 0, 32, 32, color);
    }
    EXPECT_EQ(d.pixel(8, 16), 0xFF0000u);
    // On the right half, two-sided INCR turns 8 into 9 (green); one-sided mode applies REPLACE and
    // gives 3 (red).
    EXPECT_EQ(d.pixel(24, 16), twoSided ? 0x00FF00u : 0xFF0000u) << "two-sided " << twoSided;
  }
}

TEST(DevicePixels, ColorFillUpdateTextureAndGeneratedMipLevels) {
  OffscreenDevice d(8, 8);
  ASSERT_TRUE(d);
  IDirect3DSurface9* backBuffer = nullptr;
  d->GetRenderTarget(0, &backBuffer);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  // Right and bottom are exclusive, so the fill covers x 2..4 and y 2..3; the probes at x 5 and y
  // 4 sit just past each edge.
  const RECT area{2, 2, 5, 4};
  ASSERT_EQ(d->ColorFill(backBuffer, &area, 0xFF123456), D3D_OK);
  EXPECT_EQ(d.pixel(2, 2), 0x123456u);
  EXPECT_EQ(d.pixel(4, 3), 0x123456u);
  EXPECT_EQ(d.pixel(5, 3), 0u);
  EXPECT_EQ(d.pixel(4, 4), 0u);
  backBuffer->Release();

  // A system-memory texture copied into a default-pool one, then sampled.
  IDirect3DTexture9 *staging = nullptr, *texture = nullptr;
  ASSERT_EQ(d->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &staging, nullptr), D3D_OK);
  ASSERT_EQ(d->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
  D3DLOCKED_RECT locked;
  staging->LockRect(0, &locked, nullptr, 0);
  *static_cast<D3DCOLOR*>(locked.pBits) = 0xFF654321;
  staging->UnlockRect(0);
  // Only this copy gives the default-pool texture its contents; the probe below shows the copied
  // texel.
  ASSERT_EQ(d->UpdateTexture(staging, texture), D3D_OK);
  d->SetTexture(0, texture);
  d.drawQuad(0, 0, 8, 8, 0xFFFFFFFF);
  EXPECT_EQ(d.pixel(6, 6), 0x654321u);
  d->SetTexture(0, nullptr);
  staging->Release();
  texture->Release();

  // Generated levels are box averages of the level above (values chosen to divide evenly).
  ASSERT_EQ(d->CreateTexture(4, 4, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_L8, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
  // Zero levels requests the full chain 4x4, 2x2, 1x1; only level 0 is written here.
  texture->LockRect(0, &locked, nullptr, 0);
  const uint8_t level0[4][4] = {{0, 0, 100, 100}, {0, 0, 100, 100}, {40, 40, 200, 200}, {40, 40, 200, 200}};
  // Rows are written at locked.Pitch, since the pitch may exceed the 4 bytes of a row.
  for (int row = 0; row < 4; ++row)
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch, level0[row], 4);
  texture->UnlockRect(0);
  ASSERT_EQ(texture->LockRect(1, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  const auto* level1 = static_cast<const uint8_t*>(locked.pBits);
  // Each 2x2 block of level 0 is uniform, so level 1 holds 0, 100, 40 and 200.
  EXPECT_EQ(level1[0], 0);
  EXPECT_EQ(level1[1], 100);
  EXPECT_EQ(level1[locked.Pitch], 40);
  EXPECT_EQ(level1[locked.Pitch + 1], 200);
  texture->UnlockRect(1);
  ASSERT_EQ(texture->LockRect(2, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // Level 2 averages those four: (0 + 100 + 40 + 200) / 4 = 85.
  EXPECT_EQ(*static_cast<const uint8_t*>(locked.pBits), 85);
  texture->UnlockRect(2);
  texture->Release();
}

// Both back buffer formats the player asks for (32-bit X8R8G8B8, 16-bit R5G6B5).
TEST(DevicePixels, PresentShowsTheTopRowAtTheTop) {
  for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
    OffscreenDevice d(16, 8, format, D3DFMT_D16);
    ASSERT_TRUE(d);
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    // Nothing has been presented yet, so readBackBuffer must fail.
    EXPECT_FALSE(gfx::readBackBuffer(d.get(), rgba, width, height));
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    // A red band over rows 0 and 1, with blue elsewhere from the clear.
    d.drawQuad(0, 0, 16, 2, 0xFFFF0000);
    d->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(gfx::readBackBuffer(d.get(), rgba, width, height));
    ASSERT_EQ(width, 16);
    ASSERT_EQ(height, 8);
    // Byte offset of the first pixel of the last row: (8 - 1) * 16 * 4 = 448.
    const size_t last = (size_t(height - 1) * width) * 4;
    const std::vector<uint8_t> top(rgba.begin(), rgba.begin() + 4), bottom(rgba.begin() + last, rgba.begin() + last + 4);
    // readBackBuffer returns R, G, B, A bytes with alpha 255 for both formats. Full red and full
    // blue come through R5G6B5 exactly.
    EXPECT_EQ(top, (std::vector<uint8_t>{255, 0, 0, 255})) << "format " << format;
    EXPECT_EQ(bottom, (std::vector<uint8_t>{0, 0, 255, 255})) << "format " << format;
  }
}

}  // namespace
