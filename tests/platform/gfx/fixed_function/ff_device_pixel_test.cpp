// Fixed-function programs as applications reach them: states, lights, materials, transforms
// and textures set through the device, pixels read back through GetRenderTargetData. These
// check that the device's state key and uniforms feed the generated programs the way the
// graphics API's own pipeline would; the expected colours are the API's published results
// for these set-ups or come from its formulas.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/gfx/d3d9.h"
#include "tests/platform/gfx/offscreen_device.h"

namespace {

struct LitVertex {  // D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1
  float x, y, z;
  float nx, ny, nz;
  D3DCOLOR diffuse;
  float u, v;
};
constexpr DWORD kLitVertexFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

DWORD floatBits(float value) { return std::bit_cast<DWORD>(value); }

// A (cells+1)^2 vertex grid over NDC [-1,1]^2 at depth z facing -z, as a triangle list.
std::vector<LitVertex> grid(int cells, float z, D3DCOLOR diffuse) {
  std::vector<LitVertex> vertices;
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i)
      for (auto [di, dj] : {std::pair{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}}) {
        const float u = float(i + di) / float(cells), v = float(j + dj) / float(cells);
        vertices.push_back({-1 + 2 * u, 1 - 2 * v, z, 0, 0, -1, diffuse, u, v});
      }
  return vertices;
}

void drawGrid(const OffscreenDevice& d, int cells, float z, D3DCOLOR diffuse) {
  const std::vector<LitVertex> vertices = grid(cells, z, diffuse);
  d->SetFVF(kLitVertexFvf);
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(vertices.size() / 3), vertices.data(),
                     sizeof(LitVertex));
}

// A managed A8R8G8B8 texture of the given texels (rows top first).
IDirect3DTexture9* makeTexture(const OffscreenDevice& d, UINT width, UINT height,
                               const std::vector<D3DCOLOR>& texels) {
  IDirect3DTexture9* texture = nullptr;
  if (d->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                       nullptr) != D3D_OK)
    return nullptr;
  D3DLOCKED_RECT locked;
  texture->LockRect(0, &locked, nullptr, 0);
  for (UINT y = 0; y < height; ++y)
    for (UINT x = 0; x < width; ++x)
      static_cast<D3DCOLOR*>(locked.pBits)[y * (locked.Pitch / 4) + x] = texels[y * width + x];
  texture->UnlockRect(0);
  return texture;
}

// One device lives for the whole run: with every context closed the GL driver would be
// unloaded before the leak checker can attribute the driver's own allocations.
OffscreenDevice* keepsDriverLoaded = nullptr;

class FixedFunctionDevice : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!keepsDriverLoaded) keepsDriverLoaded = new OffscreenDevice(1, 1);
  }
  void SetUp() override {
    if (!device_) GTEST_SKIP() << "no GL 3.3 core device";
  }
  OffscreenDevice device_{64, 64};
};

TEST_F(FixedFunctionDevice, StageOpsOnATexelAndTheDiffuseColour) {
  // ARG1 texture 0x9900ff00, ARG2 diffuse 0xdd333333: the published stage results with the
  // texture factor in ARG2 hold for the diffuse colour in ARG2 as well.
  const struct {
    DWORD op;
    D3DCOLOR expected;
  } cases[] = {
      {D3DTOP_MODULATE, 0x003300},
      {D3DTOP_MODULATE2X, 0x006600},
      {D3DTOP_ADDSIGNED, 0x00b200},
      {D3DTOP_BLENDTEXTUREALPHA, 0x14ad14},
  };
  const OffscreenDevice& d = device_;
  IDirect3DTexture9* texture = makeTexture(d, 1, 1, {0x9900ff00});
  ASSERT_NE(texture, nullptr);
  d->SetTexture(0, texture);
  for (const auto& c : cases) {
    d->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
    drawGrid(d, 1, 0.5f, 0xdd333333);
    EXPECT_TRUE(colorNear(d.pixel(32, 32), c.expected, 3)) << "op " << c.op;
  }
  d->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(FixedFunctionDevice, TempRegisterAndStageConstant) {
  const OffscreenDevice& d = device_;
  // Stage 0 passes the red diffuse; stage 1 puts green into TEMP; stage 2 adds them.
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TFACTOR);
  d->SetTextureStageState(1, D3DTSS_RESULTARG, D3DTA_TEMP);
  d->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_ADD);
  d->SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_CURRENT);
  d->SetTextureStageState(2, D3DTSS_COLORARG2, D3DTA_TEMP);
  d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xff00ff00);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
  drawGrid(d, 1, 0.5f, 0xffff0000);
  EXPECT_TRUE(colorNear(d.pixel(32, 32), 0xffff00, 1));

  // Stage 0 alone subtracts the complement of its constant from the white diffuse.
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SUBTRACT);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CONSTANT | D3DTA_COMPLEMENT);
  d->SetTextureStageState(0, D3DTSS_CONSTANT, 0x80a1b2c3);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
  drawGrid(d, 1, 0.5f, 0xffffffff);
  EXPECT_TRUE(colorNear(d.pixel(32, 32), 0xa1b2c3, 1));
}

TEST_F(FixedFunctionDevice, DirectionalAndAttenuatedPointLight) {
  const OffscreenDevice& d = device_;
  d->SetRenderState(D3DRS_LIGHTING, TRUE);
  D3DMATERIAL9 material{};
  material.Ambient = {1, 1, 1, 1};
  d->SetMaterial(&material);
  d->SetRenderState(D3DRS_AMBIENT, 0xff000000);

  // The default light, enabled without SetLight: white, directional along +z.
  d->LightEnable(0, TRUE);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
  drawGrid(d, 4, 1.0f, 0xff0000ff);
  EXPECT_TRUE(colorNear(d.pixel(32, 32), 0x0000ff, 1));

  // A point light at (0.5, 0.25, 0) with attenuation (0.5, 0.25, 0.1) and ambient
  // (0.2, 0.1, 0.05); grid vertices at z = 1 land on pixels 16, 32, 48.
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_POINT;
  light.Diffuse = {1, 0.5f, 0.25f, 1};
  light.Ambient = {0.2f, 0.1f, 0.05f, 1};
  light.Position = {0.5f, 0.25f, 0};
  light.Range = 10;
  light.Attenuation0 = 0.5f, light.Attenuation1 = 0.25f, light.Attenuation2 = 0.1f;
  d->SetLight(0, &light);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
  drawGrid(d, 4, 1.0f, 0xffffffff);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) {
      const double p[3] = {-1 + 0.5 * i, 1 - 0.5 * j, 1};
      const double l[3] = {light.Position.x - p[0], light.Position.y - p[1],
                           light.Position.z - p[2]};
      const double distance = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
      const double atten = 1 / (0.5 + 0.25 * distance + 0.1 * distance * distance);
      const double nDotL = std::fmax(0, -l[2] / distance);  // normal (0, 0, -1)
      const auto channel = [&](double diffuse, double ambient) {
        const double value = std::fmin(1, atten * (ambient + diffuse * nDotL));
        return D3DCOLOR(std::lround(value * 255));
      };
      const D3DCOLOR expected = channel(1, 0.2) << 16 | channel(0.5, 0.1) << 8 | channel(0.25, 0.05);
      EXPECT_TRUE(colorNear(d.pixel(16 * i, 16 * j), expected, 1)) << i << "," << j;
    }
}

TEST_F(FixedFunctionDevice, SpecularWithLocalViewerThroughTheDevice) {
  OffscreenDevice d(640, 480);
  ASSERT_TRUE(d);
  d->SetRenderState(D3DRS_LIGHTING, TRUE);
  d->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
  D3DMATERIAL9 material{};
  material.Specular = {1, 1, 1, 1};
  material.Power = 30;
  d->SetMaterial(&material);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Specular = {1, 1, 1, 1};
  light.Direction = {0, 0, 1};
  d->SetLight(0, &light);
  d->LightEnable(0, TRUE);
  // The grid without colours, so material colours apply.
  const std::vector<LitVertex> vertices = grid(4, 1.0f, 0);
  struct Positioned {
    float x, y, z, nx, ny, nz;
  };
  std::vector<Positioned> plain;
  for (const LitVertex& v : vertices) plain.push_back({v.x, v.y, v.z, v.nx, v.ny, v.nz});
  d->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(plain.size() / 3), plain.data(), sizeof(Positioned));
  EXPECT_TRUE(colorNear(d.pixel(160, 120), 0x3c3c3c, 1));
  EXPECT_TRUE(colorNear(d.pixel(320, 120), 0x717171, 1));
  EXPECT_TRUE(colorNear(d.pixel(320, 240), 0xffffff, 1));
}

TEST_F(FixedFunctionDevice, TableFogFromFloatRenderStates) {
  const OffscreenDevice& d = device_;
  d->SetRenderState(D3DRS_FOGENABLE, TRUE);
  d->SetRenderState(D3DRS_FOGCOLOR, 0xff00ff00);
  d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
  d->SetRenderState(D3DRS_FOGSTART, floatBits(0.0f));
  d->SetRenderState(D3DRS_FOGEND, floatBits(1.0f));
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
  // Pre-transformed z 0.7 on the left, 0.3 on the right.
  d.drawQuad(-0.5f, -0.5f, 31.5f, 63.5f, 0xffff0000, 0.7f);
  d.drawQuad(31.5f, -0.5f, 63.5f, 63.5f, 0xffff0000, 0.3f);
  EXPECT_TRUE(colorNear(d.pixel(16, 32), 0x4cb200, 2));
  EXPECT_TRUE(colorNear(d.pixel(48, 32), 0xb24c00, 2));

  // Untransformed geometry with an affine projection fogs on device depth: world moves the
  // z = 0.5 grid to 0.25.
  D3DMATRIX world{};
  world._11 = world._22 = world._33 = world._44 = 1;
  world._43 = -0.25f;
  d->SetTransform(D3DTS_WORLD, &world);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
  drawGrid(d, 1, 0.5f, 0xffff0000);
  EXPECT_TRUE(colorNear(d.pixel(32, 32), 0xbf4000, 2));
}

TEST_F(FixedFunctionDevice, AlphaReferenceUsesItsLowByte) {
  const OffscreenDevice& d = device_;
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  for (DWORD reference : {0x70u, 0xff70u, 0x80u}) {
    d->SetRenderState(D3DRS_ALPHAREF, reference);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xffff0000, 1, 0);
    d.drawQuad(-0.5f, -0.5f, 63.5f, 63.5f, 0x8000ff00);
    EXPECT_TRUE(colorNear(d.pixel(32, 32), (reference & 0xFF) < 0x80 ? 0x00ff00 : 0xff0000, 0))
        << std::hex << reference;
  }
}

TEST_F(FixedFunctionDevice, GeneratedCoordinatesThroughTheTextureMatrix) {
  const OffscreenDevice& d = device_;
  // A 2 x 2 texture: red, green on top, blue, white below.
  IDirect3DTexture9* texture =
      makeTexture(d, 2, 2, {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff});
  ASSERT_NE(texture, nullptr);
  d->SetTexture(0, texture);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  // Camera-space position mapped from [-1,1] to u = x/2 + 1/2, v = -y/2 + 1/2.
  d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
  d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  D3DMATRIX toUnit{};
  toUnit._11 = 0.5f, toUnit._22 = -0.5f, toUnit._41 = 0.5f, toUnit._42 = 0.5f;
  d->SetTransform(D3DTS_TEXTURE0, &toUnit);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
  // Texture coordinates in the vertices would give one colour; generation ignores them.
  drawGrid(d, 1, 0.5f, 0xffffffff);
  EXPECT_TRUE(colorNear(d.pixel(16, 16), 0xff0000, 0));
  EXPECT_TRUE(colorNear(d.pixel(48, 16), 0x00ff00, 0));
  EXPECT_TRUE(colorNear(d.pixel(16, 48), 0x0000ff, 0));
  EXPECT_TRUE(colorNear(d.pixel(48, 48), 0xffffff, 0));
  d->SetTexture(0, nullptr);
  texture->Release();
}

}  // namespace
