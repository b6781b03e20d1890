// Clustered PCA: exact reconstruction with as many vectors as dimensions, zero vectors past
// the dimension, cluster assignment of well separated groups, refused arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/prt/d3dx_prt.h"

namespace {

// A buffer of `samples` x 2 channels x 4 coefficients with values from a fixed formula; the
// samples come in two groups far apart.
ID3DXPRTBuffer* twoGroups(UINT samples) {
  // Each sample is 4 coefficients x 2 channels = 8 floats. Even samples lie near +10 and odd
  // samples near -10, and the sine adds at most 1, so the two groups stay about 18 apart.
  ID3DXPRTBuffer* buffer = nullptr;
  D3DXCreatePRTBuffer(samples, 4, 2, &buffer);
  float* data = nullptr;
  buffer->LockBuffer(0, samples, &data);
  for (UINT s = 0; s < samples; ++s)
    for (UINT d = 0; d < 8; ++d)
      data[s * 8 + d] = (s % 2 == 0 ? 10.0f : -10.0f) + sinf(1.7f * s + 0.9f * d * d);
  buffer->UnlockBuffer();
  return buffer;
}

// Each cluster's basis is pca + 1 vectors of dimension floats: first the mean, then the PCA
// vectors. A sample is rebuilt as mean + sum of weight j times vector j + 1, using its own
// cluster's basis.
std::vector<float> reconstruct(ID3DXPRTCompBuffer* compressed) {
  const UINT samples = compressed->GetNumSamples(), pca = compressed->GetNumPCA();
  const UINT dimension = compressed->GetNumCoeffs() * compressed->GetNumChannels();
  std::vector<UINT> clusters(samples);
  std::vector<float> weights(samples * pca), result(samples * dimension);
  compressed->ExtractClusterIDs(clusters.data());
  compressed->ExtractPCA(0, pca, weights.data());
  std::vector<float> basis((pca + 1) * dimension);
  for (UINT s = 0; s < samples; ++s) {
    compressed->ExtractBasis(clusters[s], basis.data());
    for (UINT d = 0; d < dimension; ++d) {
      float value = basis[d];
      for (UINT j = 0; j < pca; ++j) value += weights[s * pca + j] * basis[(j + 1) * dimension + d];
      result[s * dimension + d] = value;
    }
  }
  return result;
}

// With 8 PCA vectors for 8 dimensions, every sample is exactly representable whatever the
// clustering. The 1e-4 tolerance covers only float rounding.
TEST(PrtCompression, AsManyVectorsAsDimensionsReconstructExactly) {
  ID3DXPRTBuffer* buffer = twoGroups(40);
  float* original = nullptr;
  buffer->LockBuffer(0, 40, &original);
  // With 40 samples, 1, 2 and 3 clusters must all reconstruct exactly.
  for (UINT clusters : {1u, 2u, 3u}) {
    ID3DXPRTCompBuffer* compressed = nullptr;
    ASSERT_EQ(D3DXCreatePRTCompBuffer(D3DXSHCQUAL_SLOWHIGHQUALITY, clusters, 8, nullptr,
                                      nullptr, buffer, &compressed),
              D3D_OK);
    const std::vector<float> rebuilt = reconstruct(compressed);
    for (size_t i = 0; i < rebuilt.size(); ++i) EXPECT_NEAR(rebuilt[i], original[i], 1e-4f) << i;
    compressed->Release();
  }
  buffer->Release();
}

TEST(PrtCompression, SeparatedGroupsGetTheirOwnClustersAndSpareVectorsAreZero) {
  ID3DXPRTBuffer* buffer = twoGroups(20);
  ID3DXPRTCompBuffer* compressed = nullptr;
  ASSERT_EQ(D3DXCreatePRTCompBuffer(D3DXSHCQUAL_FASTLOWQUALITY, 2, 12, nullptr, nullptr, buffer,
                                    &compressed),
            D3D_OK);
  std::vector<UINT> clusters(20);
  compressed->ExtractClusterIDs(clusters.data());
  // Every even sample must share sample 0's cluster, and every odd sample sample 1's.
  for (UINT s = 2; s < 20; ++s) EXPECT_EQ(clusters[s], clusters[s % 2]);
  EXPECT_NE(clusters[0], clusters[1]);
  // The basis has 13 vectors: the mean plus 12 PCA vectors. Only 8 independent directions exist,
  // so vectors 9 to 12 (floats 72 to 103) must be zero.
  std::vector<float> basis(13 * 8);
  compressed->ExtractBasis(0, basis.data());
  for (UINT i = 9 * 8; i < 13 * 8; ++i) EXPECT_EQ(basis[i], 0.0f);
  // The first vector is the direction of largest variance: its weights spread the most.
  std::vector<float> weights(20 * 12);
  compressed->ExtractPCA(0, 12, weights.data());
  // Each sum is the squared spread of one PCA weight over all samples.
  float first = 0.0f, second = 0.0f;
  for (UINT s = 0; s < 20; ++s) {
    first += weights[s * 12] * weights[s * 12];
    second += weights[s * 12 + 1] * weights[s * 12 + 1];
  }
  EXPECT_GE(first, second);
  compressed->Release();
  buffer->Release();
}

// The refused cases: zero clusters, 5 clusters for only 4 samples, and a progress callback whose
// failure is returned unchanged.
TEST(PrtCompression, RefusesImpossibleRequests) {
  ID3DXPRTBuffer* buffer = twoGroups(4);
  ID3DXPRTCompBuffer* compressed = nullptr;
  EXPECT_EQ(D3DXCreatePRTCompBuffer(D3DXSHCQUAL_SLOWHIGHQUALITY, 0, 4, nullptr, nullptr, buffer,
                                    &compressed),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreatePRTCompBuffer(D3DXSHCQUAL_SLOWHIGHQUALITY, 5, 4, nullptr, nullptr, buffer,
                                    &compressed),
            D3DERR_INVALIDCALL);
  auto stop = [](float, void*) -> HRESULT { return E_FAIL; };
  EXPECT_EQ(D3DXCreatePRTCompBuffer(D3DXSHCQUAL_SLOWHIGHQUALITY, 1, 4, stop, nullptr, buffer,
                                    &compressed),
            E_FAIL);
  ASSERT_EQ(D3DXCreatePRTCompBuffer(D3DXSHCQUAL_SLOWHIGHQUALITY, 1, 4, nullptr, nullptr, buffer,
                                    &compressed),
            D3D_OK);
  float out[4 * 4];
  // With 4 PCA vectors, components 2 to 4 run past the last one. With one cluster, only cluster 0
  // exists.
  EXPECT_EQ(compressed->ExtractPCA(2, 3, out), D3DERR_INVALIDCALL);
  EXPECT_EQ(compressed->ExtractBasis(1, out), D3DERR_INVALIDCALL);
  compressed->Release();
  buffer->Release();
}

}  // namespace
