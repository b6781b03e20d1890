// SH evaluation of directions and of the helper library's analytic lights.  A light that fills
// a cone around a direction projects, band by band, onto the basis at that direction times the
// integral of the band's Legendre polynomial over the cone's cap.
#include <cmath>

#include "platform/math/d3dx_sh.h"
#include "platform/math/sh_basis.h"

namespace {

bool validOrder(UINT order) { return order >= D3DXSH_MINORDER && order <= D3DXSH_MAXORDER; }

// 2 pi times the integral of P_l over the cap of half-angle `angle`, for l < order.
void capIntegrals(float* out, UINT order, float angle) {
  const float c = cosf(angle);
  const float c2 = c * c;
  const float c4 = c2 * c2;
  out[0] = 2.0f * D3DX_PI * (1.0f - c);
  out[1] = D3DX_PI * sinf(angle) * sinf(angle);
  if (order > 2) out[2] = c * out[1];
  if (order > 3) out[3] = D3DX_PI * (-1.25f * c4 + 1.5f * c2 - 0.25f);
  if (order > 4) out[4] = -0.25f * D3DX_PI * c * (7.0f * c4 - 10.0f * c2 + 3.0f);
  if (order > 5) out[5] = D3DX_PI * (-2.625f * c4 * c2 + 4.375f * c4 - 1.875f * c2 + 0.125f);
}

// out_c[i] = basis[i] * bandScale[band of i] * intensity_c for the channels given.
void writeChannels(UINT order, const float* basis, const float* bandScale, float r, float g,
                   float b, float* rOut, float* gOut, float* bOut) {
  for (UINT l = 0; l < order; ++l) {
    for (UINT i = l * l; i < (l + 1) * (l + 1); ++i) {
      const float value = basis[i] * bandScale[l];
      rOut[i] = value * r;
      if (gOut != nullptr) gOut[i] = value * g;
      if (bOut != nullptr) bOut[i] = value * b;
    }
  }
}

}  // namespace

float* D3DXSHEvalDirection(float* out, UINT order, const D3DXVECTOR3* dir) {
  if (!validOrder(order)) return out;
  sh::evalBasis(out, order, dir->x, dir->y, dir->z, D3DX_PI);
  return out;
}

HRESULT D3DXSHEvalDirectionalLight(UINT order, const D3DXVECTOR3* dir, float rIntensity,
                                   float gIntensity, float bIntensity, float* rOut,
                                   float* gOut, float* bOut) {
  if (!validOrder(order)) return D3D_OK;
  // The clamped cosine's bands 0, 2 and 4 (band 3 is zero) seen by a surface facing the light.
  float s = 0.75f;
  if (order > 2) s += 5.0f / 16.0f;
  if (order > 4) s -= 3.0f / 32.0f;
  s /= D3DX_PI;
  float basis[sh::kMaxCoefficients];
  D3DXSHEvalDirection(basis, order, dir);
  float bandScale[D3DXSH_MAXORDER];
  for (UINT l = 0; l < order; ++l) bandScale[l] = 1.0f / s;
  writeChannels(order, basis, bandScale, rIntensity, gIntensity, bIntensity, rOut, gOut, bOut);
  return D3D_OK;
}

HRESULT D3DXSHEvalConeLight(UINT order, const D3DXVECTOR3* dir, float radius, float rIntensity,
                            float gIntensity, float bIntensity, float* rOut, float* gOut,
                            float* bOut) {
  if (!validOrder(order)) return D3D_OK;
  if (radius <= 0.0f) {
    return D3DXSHEvalDirectionalLight(order, dir, rIntensity, gIntensity, bIntensity, rOut, gOut,
                                      bOut);
  }
  // Normalised by the irradiance the cone gives a surface facing it (a hemisphere at most).
  const float clamped = radius > D3DX_PI / 2.0f ? D3DX_PI / 2.0f : radius;
  const float norm = sinf(clamped) * sinf(clamped);
  float bandScale[D3DXSH_MAXORDER];
  capIntegrals(bandScale, order, radius);
  for (UINT l = 0; l < order; ++l) bandScale[l] /= norm;
  float basis[sh::kMaxCoefficients];
  D3DXSHEvalDirection(basis, order, dir);
  writeChannels(order, basis, bandScale, rIntensity, gIntensity, bIntensity, rOut, gOut, bOut);
  return D3D_OK;
}

HRESULT D3DXSHEvalSphericalLight(UINT order, const D3DXVECTOR3* position, float radius,
                                 float rIntensity, float gIntensity, float bIntensity,
                                 float* rOut, float* gOut, float* bOut) {
  if (!validOrder(order)) return D3D_OK;
  radius = fabsf(radius);
  const float distance = D3DXVec3Length(position);
  // From inside the sphere its surface surrounds the receiver on all sides.
  const float angle = distance <= radius ? D3DX_PI : asinf(radius / distance);
  float bandScale[D3DXSH_MAXORDER];
  capIntegrals(bandScale, order, angle);
  D3DXVECTOR3 dir;
  D3DXVec3Normalize(&dir, position);
  float basis[sh::kMaxCoefficients];
  D3DXSHEvalDirection(basis, order, &dir);
  writeChannels(order, basis, bandScale, rIntensity, gIntensity, bIntensity, rOut, gOut, bOut);
  return D3D_OK;
}

HRESULT D3DXSHEvalHemisphereLight(UINT order, const D3DXVECTOR3* dir, D3DXCOLOR top,
                                  D3DXCOLOR bottom, float* rOut, float* gOut, float* bOut) {
  if (!validOrder(order)) return D3D_OK;
  float basis[sh::kMaxCoefficients];
  D3DXSHEvalDirection(basis, order, dir);
  // Two opposite hemispherical caps: their sum is even (band 0), their difference odd (band 1).
  const float top0[3] = {top.r, top.g, top.b};
  const float bottom0[3] = {bottom.r, bottom.g, bottom.b};
  float* outs[3] = {rOut, gOut, bOut};
  for (int c = 0; c < 3; ++c) {
    if (outs[c] == nullptr) continue;
    float bandScale[D3DXSH_MAXORDER] = {};
    bandScale[0] = 2.0f * D3DX_PI * (top0[c] + bottom0[c]);
    bandScale[1] = D3DX_PI * (top0[c] - bottom0[c]);
    writeChannels(order, basis, bandScale, 1.0f, 0.0f, 0.0f, outs[c], nullptr, nullptr);
  }
  return D3D_OK;
}
