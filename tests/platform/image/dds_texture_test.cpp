// DDS files loaded into textures of the GL device and drawn: each case draws a whole-target
// quad whose texture coordinates all point at one texel centre, so every pixel shows that
// texel as the device samples it (point filtering, stage 0 selecting the texture).  Expected
// colours come from the formats' definitions: RGB 5:6:5 widened by bit replication, DXT
// colour 0 at index 0 and alpha 0 at index 0, A8L8's luminance in all three channels.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/d3d9_constants.h"
#include "platform/image/d3dx_texture.h"
#include "tests/platform/gfx/offscreen_device.h"

namespace {

void put(std::vector<uint8_t>& file, size_t at, uint32_t value, int bytes = 4) {
  for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A header by the file layout; `fourCc` 0 means a luminance format of `bits` with the
// pixel-format flags `luminanceFlags`.
std::vector<uint8_t> ddsHeader(uint32_t width, uint32_t height, uint32_t depth, uint32_t fourCc,
                               uint32_t bits, uint32_t lMask, uint32_t aMask,
                               uint32_t luminanceFlags = 0x20001) {
  std::vector<uint8_t> file(128, 0);
  put(file, 0, 0x20534444);
  put(file, 4, 124);
  put(file, 8, 0x1007 | (depth > 1 ? 0x800000 : 0));
  put(file, 12, height);
  put(file, 16, width);
  put(file, 24, depth);
  put(file, 76, 32);
  put(file, 80, fourCc ? 0x4 : luminanceFlags);
  put(file, 84, fourCc);
  put(file, 88, bits);
  put(file, 92, lMask);
  put(file, 104, aMask);
  put(file, 108, 0x1000);
  put(file, 112, depth > 1 ? 0x200000 : 0);  // DDSCAPS2_VOLUME
  return file;
}

// One 4 x 4 block in which every pixel is colour 0 (RGB 5:6:5), opaque.
void appendBlock(std::vector<uint8_t>& file, uint32_t format, uint16_t rgb565) {
  const size_t at = file.size();
  if (format == D3DFMT_DXT5) {
    file.resize(at + 8, 0);
    file[at] = 0xFF;  // alpha 0 and 1; every index picks alpha 0
    file[at + 1] = 0xFF;
  }
  const size_t colour = file.size();
  file.resize(colour + 8, 0);
  put(file, colour, rgb565, 2);
  put(file, colour + 2, rgb565, 2);
}

constexpr D3DCOLOR kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

D3DCOLOR drawTexel(OffscreenDevice& d, IDirect3DBaseTexture9* texture, float u, float v, float w,
                   DWORD colorArg) {
  struct Vertex {
    float x, y, z, rhw, u, v, w;
  };
  const Vertex quad[4] = {{0, 0, 0.5f, 1, u, v, w},
                          {4, 0, 0.5f, 1, u, v, w},
                          {0, 4, 0.5f, 1, u, v, w},
                          {4, 4, 0.5f, 1, u, v, w}};
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0);  // poison: no draw is no match
  d->SetTexture(0, texture);
  d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, colorArg);
  d->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
  d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
  d->SetTexture(0, nullptr);
  return d.pixel(1, 1);
}

TEST(DdsTexture, DxtVolumeSamplesEachSlice) {
  OffscreenDevice d(4, 4);
  ASSERT_TRUE(d);
  std::vector<uint8_t> file = ddsHeader(4, 4, 2, D3DFMT_DXT5, 0, 0, 0);
  appendBlock(file, D3DFMT_DXT5, 0xF800);  // slice 0 red
  appendBlock(file, D3DFMT_DXT5, 0x001F);  // slice 1 blue
  IDirect3DVolumeTexture9* volume = nullptr;
  ASSERT_EQ(D3DXCreateVolumeTextureFromFileInMemory(d.get(), file.data(), UINT(file.size()), &volume),
            D3D_OK);
  EXPECT_EQ(drawTexel(d, volume, 0.125f, 0.125f, 0.25f, D3DTA_TEXTURE), kRed);
  EXPECT_EQ(drawTexel(d, volume, 0.125f, 0.125f, 0.75f, D3DTA_TEXTURE), kBlue);
  volume->Release();
}

// As the texture loader of the player asks for it; with the alpha-pixels flag, and without it
// as some tools write the format (the alpha mask alone tells it).
class DdsLuminanceAlpha : public ::testing::TestWithParam<uint32_t> {};

TEST_P(DdsLuminanceAlpha, IsConverted) {
  OffscreenDevice d(4, 4);
  ASSERT_TRUE(d);
  std::vector<uint8_t> file = ddsHeader(4, 4, 1, 0, 16, 0x00FF, 0xFF00, GetParam());
  for (int i = 0; i < 16; ++i) {
    file.push_back(0x80);  // luminance
    file.push_back(0x40);  // alpha
  }
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(d.get(), file.data(), UINT(file.size()), 0, 0, 0, 0,
                                                D3DFMT_FROM_FILE, D3DPOOL_DEFAULT, D3DX_DEFAULT,
                                                D3DX_DEFAULT, 0xFF000000, nullptr, nullptr, &texture),
            D3D_OK);
  EXPECT_EQ(drawTexel(d, texture, 0.125f, 0.125f, 0, D3DTA_TEXTURE), 0x808080u);
  EXPECT_EQ(drawTexel(d, texture, 0.125f, 0.125f, 0, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE),
            0x404040u);
  texture->Release();
}

INSTANTIATE_TEST_SUITE_P(Flags, DdsLuminanceAlpha, ::testing::Values(0x20001u, 0x20000u));

// 12 x 4 blocks: green, green, red.  Loaded as it stands, the right column samples red.
TEST(DdsTexture, DxtOfAnySizeLoadsAsItStands) {
  OffscreenDevice d(4, 4);
  ASSERT_TRUE(d);
  std::vector<uint8_t> file = ddsHeader(12, 4, 1, D3DFMT_DXT1, 0, 0, 0);
  appendBlock(file, D3DFMT_DXT1, 0x07E0);
  appendBlock(file, D3DFMT_DXT1, 0x07E0);
  appendBlock(file, D3DFMT_DXT1, 0xF800);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(d.get(), file.data(), UINT(file.size()), 0, 0, 0, 0,
                                                D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
            D3D_OK);
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_DXT1);
  EXPECT_EQ(desc.Width, 12u);
  EXPECT_EQ(desc.Height, 4u);
  EXPECT_EQ(drawTexel(d, texture, 10.5f / 12, 0.5f, 0, D3DTA_TEXTURE), kRed);
  EXPECT_EQ(drawTexel(d, texture, 1.5f / 12, 0.5f, 0, D3DTA_TEXTURE), kGreen);
  texture->Release();
}

}  // namespace
