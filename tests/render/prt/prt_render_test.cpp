// A computed PRT entry drawn with the example effect under cone lights of a light scheme: the
// picture's value against the cone light's projection seen through the clamped cosine, the
// draw that keeps the previous constants, and the plain-subset fallback.
#include <gtest/gtest.h>

#include <cmath>

#include "render/prt/prt_compute.h"
#include "render/prt/prt_lighting.h"
#include "render/prt/prt_natives.h"
#include "tests/render/prt/prt_mesh_fixture.h"

namespace {

// Exit radiance of an unshadowed white surface under a cone light of `radius` straight above
// it, at SH order 3: (I / (pi sin^2 r)) * sum over bands of c_l * cap_l * (2l + 1) / (4 pi),
// with the clamped cosine's c = (pi, 2 pi / 3, pi / 4) and the cap integrals
// cap = (2 pi (1 - cos r), pi sin^2 r, pi cos r sin^2 r).
double coneLightExitance(double intensity, double radius) {
  const double c = std::cos(radius), s2 = std::sin(radius) * std::sin(radius);
  const double sum = M_PI * 2 * M_PI * (1 - c) / (4 * M_PI) + (2 * M_PI / 3) * M_PI * s2 * 3 / (4 * M_PI) +
                     (M_PI / 4) * M_PI * c * s2 * 5 / (4 * M_PI);
  return intensity / (M_PI * s2) * sum;
}

int red(D3DCOLOR colour) { return static_cast<int>((colour >> 16) & 0xFF); }

class PrtRenderTest : public PrtFixture {
 protected:
  void setLight(float intensity, float radius) {
    LightSchemeEntry light;
    light.color = {intensity, intensity, intensity, 0.0f};
    light.vector = {0.0f, 1.0f, 0.0f};
    light.value = radius;
    lightSchemes["prt"] = {light};
  }
  void draw(void (*render)(PrtHandle*, const EffectHandle&), PrtHandle& entry,
            const EffectHandle& effect) {
    screen->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    screen->BeginScene();
    render(&entry, effect);
    screen->EndScene();
  }
};

TEST_F(PrtRenderTest, AComputedSquareShinesAsTheConeLightPredicts) {
  PrtHandle entry = computedSquare("square", 3, 256);
  ASSERT_TRUE(entry->hasPrtData());
  EXPECT_EQ(entry->numCoeffs, 9);
  EXPECT_EQ(entry->mesh->GetNumBytesPerVertex(), 132u);
  EXPECT_EQ(entry->prtConstants.size(), 4u + 24u * 3u);
  const EffectHandle effect = prtEffect();
  ASSERT_TRUE(effect);
  lookDown();
  // 256 stratified rays leave about 0.01 of sampling error in bands 1 and 2: 3 levels of 255.
  for (const auto& [intensity, radius] : {std::pair{0.6f, 1.57f}, std::pair{0.3f, 0.5f}}) {
    setLight(intensity, radius);
    draw(prtRenderEffect, entry, effect);
    EXPECT_NEAR(red(centre()), 255.0 * coneLightExitance(intensity, radius), 3.0)
        << "radius " << radius;
  }
  EXPECT_EQ(effect->effect->GetCurrentTechnique(),
            effect->effect->GetTechniqueByName("RenderWithPRTColorLightsNoAlbedo"));
}

TEST_F(PrtRenderTest, NoLightingUpdateKeepsThePreviousConstantsAndTechnique) {
  PrtHandle entry = computedSquare("square", 3, 256);
  const EffectHandle effect = prtEffect();
  lookDown();
  setLight(0.6f, 1.57f);
  draw(prtRenderEffect, entry, effect);
  const D3DCOLOR lit = centre();
  setLight(0.2f, 1.57f);
  draw(prtRenderEffectNoLightingUpdate, entry, effect);
  EXPECT_EQ(centre(), lit);
  EXPECT_EQ(effect->effect->GetCurrentTechnique(),
            effect->effect->GetTechniqueByName("RenderWithPRTColorLightsNoAlbedo"));
  draw(prtRenderEffect, entry, effect);
  EXPECT_NEAR(red(centre()), 255.0 * coneLightExitance(0.2, 1.57), 3.0);
}

TEST_F(PrtRenderTest, WithoutALightSchemeTheDefaultConeLightShines) {
  PrtHandle entry = computedSquare("square", 3, 256);
  const EffectHandle effect = prtEffect();
  lookDown();
  // The default light points along +x: the square facing +y gets the cone's side.
  draw(prtRenderEffect, entry, effect);
  const D3DCOLOR byDefault = centre();
  LightSchemeEntry light;  // kind 0, colour (1, 1, 1, 0), vector (1, 0, 0), 1.57
  lightSchemes["prt"] = {light};
  draw(prtRenderEffect, entry, effect);
  EXPECT_EQ(centre(), byDefault);
  EXPECT_GT(red(byDefault), 0);
}

TEST_F(PrtRenderTest, AnEntryWithoutPrtDataDrawsItsPlainSubsets) {
  PrtHandle entry = createSharedPRT("plain");
  entry->mesh = square(D3DFVF_XYZ);
  // No attribute table: the subsets are the attributes the faces carry (here only 1).
  DWORD* attributes = nullptr;
  entry->mesh->LockAttributeBuffer(0, &attributes);
  attributes[0] = attributes[1] = 1;
  entry->mesh->UnlockAttributeBuffer();
  const EffectHandle effect = prtEffect();
  lookDown();
  draw(prtRenderEffect, entry, effect);
  EXPECT_EQ(centre(), 0xFFFFFFu);  // unlit fixed function: white vertices
  // Nothing at all without an effect, or from an unknown key (its mesh is empty).
  PrtHandle unknown = createSharedPRT("unknown");
  draw(prtRenderEffect, unknown, effect);
  EXPECT_EQ(centre(), 0u);
  draw(prtRenderEffectWithTexture, entry, EffectHandle());
  EXPECT_EQ(centre(), 0u);
}

TEST_F(PrtRenderTest, DegenerateMeshesComputeWithoutHarm) {
  PrtHandle noNormals = createSharedPRT("no normals");
  noNormals->order = 2;
  noNormals->numRays = 16;
  const PrtMeshHandle positionsOnly = square(D3DFVF_XYZ);
  computePRT(*noNormals.get(), positionsOnly.get(), nullptr);
  EXPECT_TRUE(noNormals->hasPrtData());

  // Every corner at one point: zero-area faces, no usable normal, no
  // transfer: the cluster mean answers no light.
  ID3DXMesh* point = nullptr;
  ASSERT_EQ(D3DXCreateMeshFVF(2, 4, D3DXMESH_MANAGED, D3DFVF_XYZ, screen.get(), &point), D3D_OK);
  const PrtMeshHandle pointMesh = ownedHandle<PrtMeshHandle>(point);
  PrtHandle collapsed = createSharedPRT("collapsed");
  collapsed->order = 2;
  collapsed->numRays = 16;
  computePRT(*collapsed.get(), pointMesh.get(), positionsOnly.get());
  ASSERT_TRUE(collapsed->hasPrtData());
  lookDown();
  EXPECT_TRUE(updatePrtLighting(*collapsed.get(), D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), nullptr));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(collapsed->prtConstants[i], 0.0f);

  // Orders outside 1..6 and channel counts outside 1..3 leave the entry without PRT data.
  PrtHandle impossible = createSharedPRT("impossible");
  impossible->order = 7;
  computePRT(*impossible.get(), positionsOnly.get(), nullptr);
  EXPECT_FALSE(impossible->hasPrtData());
}

}  // namespace
