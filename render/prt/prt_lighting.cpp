// Constants per cluster c, from c * (4 + 24 * channels): the mean's products with the red,
// green and blue light, a zero, then per channel the 24 PCA vectors' products.
#include "render/prt/prt_lighting.h"

#include <vector>

#include "platform/math/d3dx_sh.h"
#include "render/state/light_schemes.h"

// Walks n up from 1 until its square reaches numCoeffs, so 36 gives 6, 30 also gives 6 (25 < 30 <=
// 36), and 0 or any negative count gives 1.
int lightingOrder(int32_t numCoeffs) {
  int n = 1;
  while (n * n < numCoeffs) ++n;
  return n;
}

bool updatePrtLighting(PRTData& entry, const D3DXMATRIX& world, ID3DXEffect* effect) {
  // An entry without PRT data or without a compressed buffer keeps its constants unchanged and
  // reports false.
  if (!entry.hasPrtData() || entry.compressedBuffer == nullptr) return false;
  const UINT n = static_cast<UINT>(lightingOrder(entry.numCoeffs));
  D3DXMATRIX invWorld;
  // A singular world matrix has no inverse, so the lights are then used as given, without a
  // transform.
  if (D3DXMatrixInverse(&invWorld, nullptr, &world) == nullptr) D3DXMatrixIdentity(&invWorld);

  // A lighting name with no scheme falls back to one default-constructed light entry.
  static const std::vector<LightSchemeEntry> defaultLights(1);
  const auto scheme = lightSchemes.find(entry.lightingName);
  const std::vector<LightSchemeEntry>& lights =
      scheme != lightSchemes.end() ? scheme->second : defaultLights;

  float light[3][D3DXSH_MAXORDER * D3DXSH_MAXORDER] = {};
  for (const LightSchemeEntry& source : lights) {
    const D3DXVECTOR3 vector(source.vector);
    const float length = D3DXVec3Length(&vector);
    D3DXVECTOR3 direction;
    D3DXVec3TransformNormal(&direction, &vector, &invWorld);
    D3DXVec3Normalize(&direction, &direction);
    // The inverse transform can change the vector's length, so it is normalised and then scaled
    // back to the source vector's length.
    direction *= length;
    float one[3][D3DXSH_MAXORDER * D3DXSH_MAXORDER] = {};
    if (FAILED(D3DXSHEvalConeLight(n, &direction, source.value, source.color.r, source.color.g,
                                   source.color.b, one[0], one[1], one[2]))) {
      // Returning here leaves prtConstants untouched, because nothing has been written to them
      // yet.
      return false;
    }
    for (int c = 0; c < 3; ++c) D3DXSHAdd(light[c], n, light[c], one[c]);
  }

  // Only the channels the data has: one-channel data has no green or blue products.
  const UINT channels = entry.compressedBuffer->GetNumChannels();
  const UINT coefficients = entry.compressedBuffer->GetNumCoeffs();
  const UINT vectorSize = coefficients * channels;
  const UINT stride = entry.clusterConstantCount();
  for (UINT cluster = 0; cluster < entry.compressedBuffer->GetNumClusters(); ++cluster) {
    // Each cluster stores 25 vectors (the mean, then 24 PCA vectors) of coefficients * channels
    // floats, with channel c at offset c * coefficients. With 36 coefficients and 3 channels,
    // vectorSize is 108 and clusters are 2700 floats apart.
    const float* basis = entry.clusterBases.data() + cluster * (kPrtPcaVectors + 1) * vectorSize;
    float* constants = entry.prtConstants.data() + cluster * stride;
    for (UINT c = 0; c < 3; ++c) constants[c] = 0.0f;
    for (UINT c = 0; c < channels; ++c) constants[c] = D3DXSHDot(n, basis + c * coefficients, light[c]);
    constants[3] = 0.0f;
    for (UINT j = 0; j < kPrtPcaVectors; ++j) {
      const float* pcaVector = basis + (j + 1) * vectorSize;
      for (UINT c = 0; c < channels; ++c) {
        // Channel 1 of PCA vector 5, for example, goes to constants[4 + 24 + 5] = constants[33].
        constants[4 + c * kPrtPcaVectors + j] = D3DXSHDot(n, pcaVector + c * coefficients, light[c]);
      }
    }
  }
  // With a null effect, the constants are still refilled but not uploaded.
  if (effect != nullptr) {
    effect->SetFloatArray(effect->GetParameterByName(nullptr, "aPRTConstants"),
                          entry.prtConstants.data(),
                          static_cast<UINT>(entry.prtConstants.size()));
  }
  return true;
}
