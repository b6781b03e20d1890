// Programs given through the effect hook: attributes arrive by meaning, uniforms and
// samplers are set by name, and the device's conventions and states still apply to what
// they draw (half-pixel centres, blending, clip-space planes, alpha test, culling).
#include <gtest/gtest.h>

#include "platform/gfx/program_hook.h"
#include "tests/platform/gfx/offscreen_device.h"

namespace {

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

struct Vertex {
  float x, y, z;
  D3DCOLOR color;
  float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class ProgramHook : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(d_);
    std::string errors;
    gfx::ProgramSource source{kVertex, kFragment,
                              {{"position", gfx::Semantic::Position},
                               {"color", gfx::Semantic::Color0},
                               {"uv", gfx::Semantic::TexCoord0}}};
    program_ = gfx::createProgram(d_.get(), source, &errors);
    ASSERT_NE(program_, nullptr) << errors;
    setTint(1, 1, 1, 1);
    const int image = 0;
    gfx::setUniform(program_, gfx::uniformLocation(program_, "image"), &image, 1);
    gfx::useProgram(d_.get(), program_);
  }
  void TearDown() override {
    gfx::useProgram(d_.get(), nullptr);
    gfx::releaseProgram(program_);
  }
  void setTint(float r, float g, float b, float a) {
    const float tint[4] = {r, g, b, a};
    gfx::setUniform(program_, gfx::uniformLocation(program_, "tint"), tint, 4);
  }
  // A clip-space quad over the whole target, clockwise on screen.
  void drawFullQuad(D3DCOLOR color) {
    const Vertex quad[4] = {{-1, 1, 0.5f, color, 0, 0}, {1, 1, 0.5f, color, 1, 0},
                            {-1, -1, 0.5f, color, 0, 1}, {1, -1, 0.5f, color, 1, 1}};
    d_->SetFVF(kFvf);
    d_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
  }

  OffscreenDevice d_{16, 16};
  gfx::HookedProgram* program_ = nullptr;
};

TEST_F(ProgramHook, DrawsWithItsInputsAndUniforms) {
  d_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  setTint(1, 0.5f, 0, 1);
  drawFullQuad(0xFFFFFFFF);
  EXPECT_TRUE(colorNear(d_.pixel(0, 0), 0xFF8000, 1));
  EXPECT_TRUE(colorNear(d_.pixel(15, 15), 0xFF8000, 1));
  EXPECT_EQ(gfx::uniformLocation(program_, "noSuchUniform"), -1);
}

TEST_F(ProgramHook, DeviceStatesStayInForce) {
  d_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202020, 1.0f, 0);
  d_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  d_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  // With a program, planes are in clip space: keep x >= 0, the right half.
  const float plane[4] = {1, 0, 0, 0};
  d_->SetClipPlane(0, plane);
  d_->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
  drawFullQuad(0xFF404040);
  EXPECT_EQ(d_.pixel(2, 8), 0x202020u);
  EXPECT_EQ(d_.pixel(13, 8), 0x606060u);
  d_->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
  d_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);

  // Alpha test on the program's output: alpha 0x40 fails GREATER 0x80 and passes LESS.
  d_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  d_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  d_->SetRenderState(D3DRS_ALPHAREF, 0x80);
  d_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  drawFullQuad(0x40FFFFFF);
  EXPECT_EQ(d_.pixel(8, 8), 0u);
  d_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESS);
  drawFullQuad(0x40FFFFFF);
  EXPECT_EQ(d_.pixel(8, 8), 0xFFFFFFu);
  d_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);

  // Culling: the quad is clockwise, so culling clockwise faces removes it.
  d_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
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
  texels[locked.Pitch / 4] = 0xFF0000FF;
  texels[locked.Pitch / 4 + 1] = 0xFFFFFFFF;
  texture->UnlockRect(0);
  d_->SetTexture(0, texture);
  const int on = 1;
  gfx::setUniform(program_, gfx::uniformLocation(program_, "useImage"), &on, 1);
  drawFullQuad(0xFFFFFFFF);
  EXPECT_EQ(d_.pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(d_.pixel(15, 0), 0x00FF00u);
  EXPECT_EQ(d_.pixel(0, 15), 0x0000FFu);
  d_->SetTexture(0, nullptr);
  texture->Release();
}

TEST(ProgramHookErrors, CompileErrorsAreReportedNotFatal) {
  OffscreenDevice d(4, 4);
  ASSERT_TRUE(d);
  std::string errors;
  gfx::ProgramSource broken{"#version 330 core\nvoid main() { gl_Position = nope; }\n", kFragment, {}};
  EXPECT_EQ(gfx::createProgram(d.get(), broken, &errors), nullptr);
  EXPECT_FALSE(errors.empty());
}

}  // namespace
