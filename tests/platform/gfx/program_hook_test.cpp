// Programs given through the effect hook: attributes arrive by meaning, uniforms and
// samplers are set by name, and the device's conventions and states still apply to what
// they draw (half-pixel centres, blending, clip-space planes, alpha test, culling).
#include <gtest/gtest.h>

#include "platform/gfx/program_hook.h"
#include "tests/platform/gfx/offscreen_device.h"

namespace {

// Positions go straight to gl_Position with w 1, so vertex coordinates are clip space and no
// device transform applies; colour and uv are passed on unchanged.
const char* kVertex = R"(#version 330 core
in vec3 position;
in vec4 color;
in vec2 uv;
out vec4 vColor;
out vec2 vUv;
void main() {
  gl_Position = vec4(position, 1.0);
  vColor = color;
  vUv = uv;
}
)";

// The output is the vertex colour times tint, and also times the texel from image while useImage
// is nonzero, so one program serves the plain, state and sampler tests.
const char* kFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform vec4 tint;
uniform sampler2D image;
uniform int useImage;
layout(location = 0) out vec4 result;
void main() {
  result = vColor * tint;
  if (useImage != 0) result *= texture(image, vUv);
}
)";

// Fields follow kFvf's order and sizes: 12 bytes of position, a 4-byte diffuse colour, then one 2D
// coordinate set of 8 bytes, 24 bytes a vertex.
struct Vertex {
  float x, y, z;
  D3DCOLOR color;
  float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Each test gets a 16 × 16 offscreen device with the program compiled, bound, tinted white and
// sampling unit 0; TearDown unbinds and releases it.
class ProgramHook : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(d_);
    std::string errors;
    // The name-to-semantic list is what ties the GLSL inputs to the FVF fields: position to
    // D3DFVF_XYZ, color to the diffuse colour and uv to the first texture set.
    gfx::ProgramSource source{kVertex, kFragment,
                              {{"position", gfx::Semantic::Position},
                               {"color", gfx::Semantic::Color0},
                               {"uv", gfx::Semantic::TexCoord0}}};
    program_ = gfx::createProgram(d_.get(), source, &errors);
    ASSERT_NE(program_, nullptr) << errors;
    // A white tint makes the output equal the vertex colour until a test sets its own tint.
    setTint(1, 1, 1, 1);
    const int image = 0;
    // The sampler image reads unit 0, which SamplersReadTheDeviceTextureStages fills through
    // SetTexture(0, ...).
    gfx::setUniform(program_, gfx::uniformLocation(program_, "image"), &image, 1);
    gfx::useProgram(d_.get(), program_);
  }
  void TearDown() override {
    // Unbound before release; releasing a program that is still bound is its own case in
    // ProgramHookErrors.
    gfx::useProgram(d_.get(), nullptr);
    gfx::releaseProgram(program_);
  }
  // The location is looked up by name on every call and four floats are written, matching the vec4
  // tint.
  void setTint(float r, float g, float b, float a) {
    const float tint[4] = {r, g, b, a};
    gfx::setUniform(program_, gfx::uniformLocation(program_, "tint"), tint, 4);
  }
  // A clip-space quad over the whole target, clockwise on screen.
  void drawFullQuad(D3DCOLOR color) {
    // Strip order is top-left, top-right, bottom-left, bottom-right; uv runs from (0, 0) at the
    // top-left to (1, 1) at the bottom-right, so texel rows land top first on the target, and z
    // 0.5 lies inside the clip range.
    const Vertex quad[4] = {{-1, 1, 0.5f, color, 0, 0}, {1, 1, 0.5f, color, 1, 0},
                            {-1, -1, 0.5f, color, 0, 1}, {1, -1, 0.5f, color, 1, 1}};
    // The FVF must match Vertex so DrawPrimitiveUP reads 24-byte vertices as position, colour and
    // uv.
    d_->SetFVF(kFvf);
    d_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
  }

  // pixel(x, y) is compared as 0xRRGGBB without alpha, as the expected values show: a 0xFF202020
  // clear reads back as 0x202020.
  OffscreenDevice d_{16, 16};
  gfx::HookedProgram* program_ = nullptr;
};

TEST_F(ProgramHook, DrawsWithItsInputsAndUniforms) {
  // Black clear, so any pixel the quad misses stays 0.
  d_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  // White vertex colour times (1, 0.5, 0, 1) gives 255, 127.5, 0; the half step in green is why
  // the check is near, not exact.
  setTint(1, 0.5f, 0, 1);
  drawFullQuad(0xFFFFFFFF);
  // Opposite corners both matching shows the clip-space quad covers the whole 16 × 16 target.
  EXPECT_TRUE(colorNear(d_.pixel(0, 0), 0xFF8000, 1));
  EXPECT_TRUE(colorNear(d_.pixel(15, 15), 0xFF8000, 1));
  EXPECT_EQ(gfx::uniformLocation(program_, "noSuchUniform"), -1);
}

TEST_F(ProgramHook, DeviceStatesStayInForce) {
  d_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202020, 1.0f, 0);
  // Additive blend (ONE, ONE): 0x40 drawn over the 0x20 clear gives 0x60 per channel wherever the
  // quad survives.
  d_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  d_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  // With a program, planes are in clip space: keep x >= 0, the right half.
  const float plane[4] = {1, 0, 0, 0};
  // Plane (1, 0, 0, 0) dotted with the clip position is x; column 2 sits at clip x ≈ -0.69 and
  // keeps the clear, column 13 at ≈ 0.69 gets 0x606060.
  d_->SetClipPlane(0, plane);
  d_->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
  drawFullQuad(0xFF404040);
  EXPECT_EQ(d_.pixel(2, 8), 0x202020u);
  EXPECT_EQ(d_.pixel(13, 8), 0x606060u);
  // Clipping and blending go off so the alpha and cull checks see plain overwrites.
  d_->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
  d_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);

  // Alpha test on the program's output: alpha 0x40 fails GREATER 0x80 and passes LESS.
  d_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  d_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  d_->SetRenderState(D3DRS_ALPHAREF, 0x80);
  d_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  // Tint alpha is 1, so the output alpha is the vertex's 0x40; the failed test leaves the black
  // clear.
  drawFullQuad(0x40FFFFFF);
  EXPECT_EQ(d_.pixel(8, 8), 0u);
  d_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESS);
  // No clear is needed first: the failed draw wrote nothing, so the target is still black when the
  // passing draw turns it white.
  drawFullQuad(0x40FFFFFF);
  EXPECT_EQ(d_.pixel(8, 8), 0xFFFFFFu);
  d_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);

  // Culling: the quad is clockwise, so culling clockwise faces removes it.
  d_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  // Blending and alpha test are off by now, so an untouched 0 can only come from the cull.
  d_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  drawFullQuad(0xFFFFFFFF);
  EXPECT_EQ(d_.pixel(8, 8), 0u);
}

TEST_F(ProgramHook, SamplersReadTheDeviceTextureStages) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(d_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  D3DLOCKED_RECT locked;
  texture->LockRect(0, &locked, nullptr, 0);
  auto* texels = static_cast<D3DCOLOR*>(locked.pBits);
  texels[0] = 0xFFFF0000;  // top-left red
  texels[1] = 0xFF00FF00;
  // Pitch is in bytes, so Pitch / 4 texels is where row 1 starts: blue bottom-left, white
  // bottom-right.
  texels[locked.Pitch / 4] = 0xFF0000FF;
  texels[locked.Pitch / 4 + 1] = 0xFFFFFFFF;
  texture->UnlockRect(0);
  d_->SetTexture(0, texture);
  const int on = 1;
  // With useImage 1 and white vertex colour and tint, each pixel equals its texel.
  gfx::setUniform(program_, gfx::uniformLocation(program_, "useImage"), &on, 1);
  drawFullQuad(0xFFFFFFFF);
  // uv spans 0 to 1 over the target, so corner pixels read corner texels: (0, 0) red, (15, 0)
  // green, (0, 15) blue.
  EXPECT_EQ(d_.pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(d_.pixel(15, 0), 0x00FF00u);
  EXPECT_EQ(d_.pixel(0, 15), 0x0000FFu);
  // Unbound from stage 0 before the last reference is released.
  d_->SetTexture(0, nullptr);
  texture->Release();
}

TEST(ProgramHookErrors, ReleasingTheBoundProgramFallsBackToFixedFunction) {
  OffscreenDevice d(4, 4);
  ASSERT_TRUE(d);
  // The fragment program writes opaque red whatever its input.
  const char* red = "#version 330 core\nlayout(location = 0) out vec4 o;\nvoid main() { o = vec4(1, 0, 0, 1); }\n";
  const char* vertex = "#version 330 core\nin vec4 p;\nvoid main() { gl_Position = p; }\n";
  std::string errors;
  gfx::HookedProgram* program =
      gfx::createProgram(d.get(), {vertex, red, {{"p", gfx::Semantic::Position}}}, &errors);
  ASSERT_NE(program, nullptr) << errors;
  gfx::useProgram(d.get(), program);
  d.drawQuad(0, 0, 4, 4, 0xFF00FF00);  // positions are pixels: the program's quad misses
  // Released while still bound, with no useProgram(nullptr) first; the next draw has to go through
  // fixed function.
  gfx::releaseProgram(program);
  d.drawQuad(0, 0, 4, 4, 0xFF00FF00);
  // Green at (1, 1) shows the second quad was drawn by fixed function with its vertex colour.
  EXPECT_EQ(d.pixel(1, 1), 0x00FF00u);
}

TEST(ProgramHookErrors, CompileErrorsAreReportedNotFatal) {
  OffscreenDevice d(4, 4);
  ASSERT_TRUE(d);
  std::string errors;
  // nope is undeclared, so the vertex source cannot compile.
  gfx::ProgramSource broken{"#version 330 core\nvoid main() { gl_Position = nope; }\n", kFragment, {}};
  EXPECT_EQ(gfx::createProgram(d.get(), broken, &errors), nullptr);
  // The compiler's message reaches the caller through errors, as the ASSERT messages elsewhere
  // print it.
  EXPECT_FALSE(errors.empty());
}

}  // namespace

// Cube faces are numbered +X, -X, +Y, -Y, +Z, -Z and their rows run top first: on the +X
// face t = (-y / x + 1) / 2, so a direction tilted up (+y) reads the face's top rows.
TEST(ProgramHookTextures, CubeFacesAndVolumeSlicesAreWhereTheOriginalPutsThem) {
  OffscreenDevice d(4, 4);
  ASSERT_TRUE(d);
  // direction is a uniform, so every pixel samples the same texel and one pixel stands for the
  // draw; readVolume picks the sampler.
  const char* fragment = R"(#version 330 core
uniform samplerCube cube;
uniform sampler3D volume;
uniform vec3 direction;
uniform int readVolume;
layout(location = 0) out vec4 result;
void main() { result = readVolume != 0 ? texture(volume, direction) : texture(cube, direction); }
)";
  const char* vertex = "#version 330 core\nin vec3 position;\nvoid main() { gl_Position = vec4(position, 1.0); }\n";
  std::string errors;
  gfx::HookedProgram* program =
      gfx::createProgram(d.get(), {vertex, fragment, {{"position", gfx::Semantic::Position}}}, &errors);
  ASSERT_NE(program, nullptr) << errors;

  IDirect3DCubeTexture9* cube = nullptr;
  // One level of 2 × 2 faces, so each face has two rows to tell top from bottom.
  ASSERT_EQ(d->CreateCubeTexture(2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
  const D3DCOLOR faceColors[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
  // faceColors is indexed by face number: +X red through -Z magenta.
  for (DWORD face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked;
    cube->LockRect(face, 0, &locked, nullptr, 0);
    for (int row = 0; row < 2; ++row) {
      // Pitch is in bytes, hence the byte pointer before stepping to each row.
      auto* texels = reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch);
      // The +X face's bottom row is white, to show which way its rows run.
      texels[0] = texels[1] = (face == 0 && row == 1) ? 0xFFFFFFFF : faceColors[face];
    }
    cube->UnlockRect(face, 0);
  }
  IDirect3DVolumeTexture9* volume = nullptr;
  // A 1 × 1 × 2 volume: two one-texel slices whose centres lie at r = 0.25 and 0.75.
  ASSERT_EQ(d->CreateVolumeTexture(1, 1, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr), D3D_OK);
  D3DLOCKED_BOX box;
  volume->LockBox(0, &box, nullptr, 0);
  *static_cast<D3DCOLOR*>(box.pBits) = 0xFF102030;  // slice 0
  *reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(box.pBits) + box.SlicePitch) = 0xFF405060;
  volume->UnlockBox(0);

  // Cube on stage 0 and volume on stage 1; the sampler uniforms below name those units.
  d->SetTexture(0, cube);
  d->SetTexture(1, volume);
  const int units[2] = {0, 1};
  gfx::setUniform(program, gfx::uniformLocation(program, "cube"), &units[0], 1);
  gfx::setUniform(program, gfx::uniformLocation(program, "volume"), &units[1], 1);
  gfx::useProgram(d.get(), program);
  struct Case {
    float direction[3];
    int readVolume;
    D3DCOLOR expected;
  };
  // On +X, y = 0.5 gives t = 0.25, the top row (red), and y = -0.5 gives 0.75, the white bottom
  // row; each axis direction picks one face, and r 0.25 and 0.75 pick volume slices 0 and 1.
  const Case cases[] = {
      {{1, 0.5f, 0}, 0, 0xFF0000},  {{1, -0.5f, 0}, 0, 0xFFFFFF}, {{-1, 0, 0}, 0, 0x00FF00},
      {{0, 1, 0}, 0, 0x0000FF},     {{0, -1, 0}, 0, 0xFFFF00},    {{0, 0, 1}, 0, 0x00FFFF},
      {{0, 0, -1}, 0, 0xFF00FF},    {{0.5f, 0.5f, 0.25f}, 1, 0x102030},
      {{0.5f, 0.5f, 0.75f}, 1, 0x405060},
  };
  struct Vertex {
    float x, y, z;
  };
  // A position-only clip-space quad over the 4 × 4 target; the program needs no colour or uv here.
  const Vertex quad[4] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
  d->SetFVF(D3DFVF_XYZ);
  for (const Case& c : cases) {
    // Both uniforms are set again for each case, and every draw covers every pixel, so no clear is
    // needed between cases.
    gfx::setUniform(program, gfx::uniformLocation(program, "direction"), c.direction, 3);
    gfx::setUniform(program, gfx::uniformLocation(program, "readVolume"), &c.readVolume, 1);
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    EXPECT_EQ(d.pixel(1, 1), c.expected) << c.direction[0] << " " << c.direction[1] << " " << c.direction[2];
  }
  // The program is unbound and released and both stages cleared before the textures are released.
  gfx::useProgram(d.get(), nullptr);
  gfx::releaseProgram(program);
  d->SetTexture(0, nullptr);
  d->SetTexture(1, nullptr);
  cube->Release();
  volume->Release();
}
