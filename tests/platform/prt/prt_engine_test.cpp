// The transfer simulator against the analytic projection of the clamped cosine, under a
// blocker, with a bounce in a concave corner, on degenerate meshes, and run twice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/math/d3dx_sh.h"
#include "platform/prt/d3dx_prt.h"
#include "tests/platform/prt/prt_geometry.h"

namespace {

const D3DXSHMATERIAL kWhite = {{1, 1, 1, 0}, FALSE, FALSE, 1.3f, {0.003f, 0.003f, 0.046f, 0},
                               {2, 2, 2, 0}};

struct Simulation {
  std::vector<float> transfer;  // samples x channels x coefficients
  HRESULT result = E_FAIL;
};

// Direct lighting, then numBounces - 1 bounces accumulated as the PRT loader does it.
Simulation simulate(const PRTGeometry& mesh, const PRTGeometry* blocker, UINT rays, UINT order,
                    UINT channels, int numBounces = 1, const D3DXSHMATERIAL& material = kWhite) {
  Simulation s;
  ID3DXPRTEngine* engine = nullptr;
  if (FAILED(s.result = createPRTEngine(mesh, blocker, &engine))) return s;
  engine->SetSamplingInfo(rays, FALSE, TRUE, FALSE, 0.0f);
  const D3DXSHMATERIAL* materials[] = {&material};
  engine->SetMeshMaterials(materials, 1, channels, TRUE, 25.0f);
  ID3DXPRTBuffer* total = nullptr;
  D3DXCreatePRTBuffer(engine->GetNumVerts(), order * order, channels, &total);
  s.result = engine->ComputeDirectLightingSH(order, total);
  if (SUCCEEDED(s.result) && numBounces > 1) {
    ID3DXPRTBuffer *in = nullptr, *out = nullptr;
    D3DXCreatePRTBuffer(engine->GetNumVerts(), order * order, channels, &in);
    D3DXCreatePRTBuffer(engine->GetNumVerts(), order * order, channels, &out);
    in->AddBuffer(total);
    for (int b = 1; b < numBounces && SUCCEEDED(s.result); ++b) {
      s.result = engine->ComputeBounce(in, out, total);
      std::swap(in, out);
    }
    in->Release();
    out->Release();
  }
  float* data = nullptr;
  total->LockBuffer(0, total->GetNumSamples(), &data);
  s.transfer.assign(data, data + total->GetNumSamples() * order * order * channels);
  total->UnlockBuffer();
  total->Release();
  engine->Release();
  return s;
}

// (1 / pi) times the projection of max(cos, 0) around `normal`: band l's zonal integral
// 2 pi * integral of x P_l(x) over [0, 1] is pi, 2 pi / 3, pi / 4, 0, -pi / 24, 0.
std::vector<float> clampedCosine(const D3DXVECTOR3& normal, UINT order) {
  const float band[] = {1.0f, 2.0f / 3.0f, 0.25f, 0.0f, -1.0f / 24.0f, 0.0f};
  std::vector<float> basis(order * order);
  D3DXSHEvalDirection(basis.data(), order, &normal);
  for (UINT l = 0; l < order; ++l)
    for (UINT i = l * l; i < (l + 1) * (l + 1); ++i) basis[i] *= band[l];
  return basis;
}

TEST(PrtTransfer, AnUnshadowedQuadProjectsTheClampedCosine) {
  // 1,024 stratified cosine-weighted rays: the band-0 estimate is exact (the basis is constant
  // there), higher bands carry the sampling error; independent rays would give a standard
  // error of at most max|Y| / sqrt(1024) < 0.03, the stratified set stays well inside 0.01.
  const Simulation s = simulate(upwardSquare(0.5f, 0.0f), nullptr, 1024, 6, 3);
  ASSERT_EQ(s.result, D3D_OK);
  const std::vector<float> expected = clampedCosine(D3DXVECTOR3(0, 1, 0), 6);
  for (int vertex = 0; vertex < 4; ++vertex) {
    for (int channel = 0; channel < 3; ++channel) {
      const float* t = s.transfer.data() + (vertex * 3 + channel) * 36;
      EXPECT_NEAR(t[0], expected[0], 1e-5f);
      for (int i = 1; i < 36; ++i) EXPECT_NEAR(t[i], expected[i], 0.01f) << "coefficient " << i;
    }
  }
}

TEST(PrtTransfer, AQuadUnderABlockerPlaneReceivesNoLightFromAbove) {
  const PRTGeometry blocker = upwardSquare(100.0f, 1.0f);
  const Simulation s = simulate(upwardSquare(0.5f, 0.0f), &blocker, 256, 3, 1);
  ASSERT_EQ(s.result, D3D_OK);
  // Only rays within atan(1 / 99.5) of the horizon pass; their cosine weight is tiny.
  const D3DXVECTOR3 up(0, 1, 0);
  float light[9];
  D3DXSHEvalDirectionalLight(3, &up, 1, 1, 1, light, nullptr, nullptr);
  for (int vertex = 0; vertex < 4; ++vertex)
    EXPECT_NEAR(D3DXSHDot(3, s.transfer.data() + vertex * 9, light), 0.0f, 1e-3f);
}

TEST(PrtTransfer, ABounceAddsLightInAConcaveCorner) {
  const PRTGeometry mesh = corner();
  const Simulation direct = simulate(mesh, nullptr, 256, 3, 1, 1);
  const Simulation bounced = simulate(mesh, nullptr, 256, 3, 1, 2);
  // Under a uniform white sky (band 0 only), the floor vertex at (0.25, 0, 0.5) beside the wall gets
  // more with the bounce than the open floor corner at (1, 0, 1).
  const int cornerVertex = 11, openVertex = 24;
  EXPECT_GT(bounced.transfer[cornerVertex * 9], direct.transfer[cornerVertex * 9] * 1.05f);
  EXPECT_LT(bounced.transfer[openVertex * 9] - direct.transfer[openVertex * 9],
            bounced.transfer[cornerVertex * 9] - direct.transfer[cornerVertex * 9]);
  // A flat quad has nothing to bounce from.
  const PRTGeometry flat = upwardSquare(0.5f, 0.0f);
  EXPECT_EQ(simulate(flat, nullptr, 64, 2, 1, 2).transfer, simulate(flat, nullptr, 64, 2, 1, 1).transfer);
}

// A bounce traces only the rays its engine's last direct pass found blocked; what it gathers
// must not depend on that pass: the same with none, and with one made for other rays.
TEST(PrtTransfer, ABounceGathersTheSameWithOrWithoutAnEarlierDirectPass) {
  const PRTGeometry mesh = corner();
  const D3DXSHMATERIAL* materials[] = {&kWhite};
  const UINT vertices = static_cast<UINT>(mesh.positions.size());
  ID3DXPRTBuffer *direct = nullptr, *scratch = nullptr;  // what is bounced; the earlier pass's
  D3DXCreatePRTBuffer(vertices, 9, 1, &direct);
  D3DXCreatePRTBuffer(vertices, 9, 1, &scratch);
  float* lit = nullptr;
  direct->LockBuffer(0, vertices, &lit);
  for (UINT i = 0; i < vertices * 9; ++i) lit[i] = i % 9 == 0 ? 1.0f : 0.1f;
  direct->UnlockBuffer();
  auto bounce = [&](UINT earlierRays) {
    ID3DXPRTEngine* engine = nullptr;
    EXPECT_EQ(createPRTEngine(mesh, nullptr, &engine), D3D_OK);
    engine->SetMeshMaterials(materials, 1, 1, TRUE, 25.0f);
    if (earlierRays > 0) {
      engine->SetSamplingInfo(earlierRays, FALSE, TRUE, FALSE, 0.0f);
      engine->ComputeDirectLightingSH(3, scratch);
    }
    engine->SetSamplingInfo(256, FALSE, TRUE, FALSE, 0.0f);
    ID3DXPRTBuffer* out = nullptr;
    D3DXCreatePRTBuffer(vertices, 9, 1, &out);
    EXPECT_EQ(engine->ComputeBounce(direct, out, nullptr), D3D_OK);
    float* data = nullptr;
    out->LockBuffer(0, vertices, &data);
    std::vector<float> gathered(data, data + vertices * 9);
    out->Release();
    engine->Release();
    return gathered;
  };
  const std::vector<float> afterTheirOwnRays = bounce(256);
  EXPECT_EQ(bounce(0), afterTheirOwnRays);
  EXPECT_EQ(bounce(64), afterTheirOwnRays);
  EXPECT_EQ(bounce(1000), afterTheirOwnRays);
  direct->Release();
  scratch->Release();
}

TEST(PrtTransfer, TheAlbedoScalesEachChannel) {
  const D3DXSHMATERIAL red = {{0.5f, 0.25f, 0, 0}, FALSE, FALSE, 1.3f, {}, {}};
  const Simulation white = simulate(upwardSquare(0.5f, 0.0f), nullptr, 64, 2, 3);
  const Simulation tinted = simulate(upwardSquare(0.5f, 0.0f), nullptr, 64, 2, 3, 1, red);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(tinted.transfer[i], 0.5f * white.transfer[i]);
    EXPECT_FLOAT_EQ(tinted.transfer[4 + i], 0.25f * white.transfer[4 + i]);
    EXPECT_EQ(tinted.transfer[8 + i], 0.0f);
  }
}

TEST(PrtTransfer, TwoSimulationsGiveIdenticalBytes) {
  const PRTGeometry mesh = corner();
  const Simulation a = simulate(mesh, nullptr, 128, 4, 3, 3);
  const Simulation b = simulate(mesh, nullptr, 128, 4, 3, 3);
  ASSERT_EQ(a.transfer.size(), b.transfer.size());
  EXPECT_EQ(std::memcmp(a.transfer.data(), b.transfer.data(), a.transfer.size() * sizeof(float)), 0);
}

TEST(PrtTransfer, DegenerateMeshesGiveZeroTransferOrAnError) {
  PRTGeometry lone;  // one vertex, no faces, no normals
  lone.positions = {D3DXVECTOR3(1, 2, 3)};
  Simulation s = simulate(lone, nullptr, 16, 2, 1);
  ASSERT_EQ(s.result, D3D_OK);
  EXPECT_EQ(s.transfer, std::vector<float>(4, 0.0f));

  PRTGeometry flat;  // a zero-area face and no normals
  flat.positions = {D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(2, 0, 0)};
  flat.indices = {0, 1, 2};
  s = simulate(flat, nullptr, 16, 2, 1);
  ASSERT_EQ(s.result, D3D_OK);
  EXPECT_EQ(s.transfer, std::vector<float>(12, 0.0f));

  PRTGeometry outside = flat;
  outside.indices = {0, 1, 3};
  ID3DXPRTEngine* engine = nullptr;
  EXPECT_EQ(createPRTEngine(outside, nullptr, &engine), D3DERR_INVALIDCALL);
  EXPECT_EQ(createPRTEngine(PRTGeometry{}, nullptr, &engine), D3DERR_INVALIDCALL);
  EXPECT_EQ(createPRTEngine(flat, &outside, &engine), D3DERR_INVALIDCALL);
  for (float bad : {NAN, INFINITY, -3e38f}) {
    PRTGeometry strange = flat;
    strange.positions[1].y = bad;
    EXPECT_EQ(createPRTEngine(strange, nullptr, &engine), D3DERR_INVALIDCALL) << bad;
  }
}

TEST(PrtTransfer, MismatchedBuffersAndOrdersAreRefused) {
  ID3DXPRTEngine* engine = nullptr;
  ASSERT_EQ(createPRTEngine(upwardSquare(0.5f, 0.0f), nullptr, &engine), D3D_OK);
  const D3DXSHMATERIAL* materials[] = {&kWhite};
  ASSERT_EQ(engine->SetMeshMaterials(materials, 1, 3, TRUE, 25.0f), D3D_OK);
  ID3DXPRTBuffer *wrongCount = nullptr, *wrongChannels = nullptr, *good = nullptr;
  D3DXCreatePRTBuffer(5, 9, 3, &wrongCount);
  D3DXCreatePRTBuffer(4, 9, 1, &wrongChannels);
  D3DXCreatePRTBuffer(4, 9, 3, &good);
  EXPECT_EQ(engine->ComputeDirectLightingSH(3, wrongCount), D3DERR_INVALIDCALL);
  EXPECT_EQ(engine->ComputeDirectLightingSH(3, wrongChannels), D3DERR_INVALIDCALL);
  EXPECT_EQ(engine->ComputeDirectLightingSH(2, good), D3DERR_INVALIDCALL);
  EXPECT_EQ(engine->ComputeDirectLightingSH(7, good), D3DERR_INVALIDCALL);
  EXPECT_EQ(engine->ComputeBounce(good, good, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(engine->SetSamplingInfo(0, FALSE, TRUE, FALSE, 0.0f), D3DERR_INVALIDCALL);
  float* data = nullptr;
  EXPECT_EQ(good->LockBuffer(3, 2, &data), D3DERR_INVALIDCALL);
  for (ID3DXPRTBuffer* b : {wrongCount, wrongChannels, good}) b->Release();
  engine->Release();
}

}  // namespace
