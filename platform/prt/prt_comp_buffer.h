// The compressed PRT buffer object behind ID3DXPRTCompBuffer.
#pragma once

#include <vector>

#include "platform/gfx/resources.h"
#include "platform/prt/d3dx_prt.h"

namespace prt {

// D3DXCreatePRTCompBuffer fills clusterIds(), basis() and weights() directly; the Extract methods
// copy them out.
class PRTCompBuffer final : public gfx::RefCounted<ID3DXPRTCompBuffer> {
 public:
  PRTCompBuffer(UINT samples, UINT coefficients, UINT channels, UINT clusters, UINT pca);

  UINT GetNumSamples() override { return samples_; }
  UINT GetNumCoeffs() override { return coefficients_; }
  UINT GetNumChannels() override { return channels_; }
  UINT GetNumClusters() override { return clusters_; }
  UINT GetNumPCA() override { return pca_; }
  HRESULT ExtractBasis(UINT cluster, float* clusterBasis) override;
  HRESULT ExtractClusterIDs(UINT* clusterIDs) override;
  HRESULT ExtractPCA(UINT startPCA, UINT numExtract, float* pcaCoefficients) override;
  HRESULT ExtractToMesh(UINT numPCA, BYTE usage, UINT usageIndexStart, ID3DXMesh* mesh) override;

  UINT dimension() const { return coefficients_ * channels_; }
  // (pca + 1) x dimension floats of one cluster: the mean, then the PCA vectors.
  float* basis(UINT cluster) { return basis_.data() + static_cast<size_t>(cluster) * (pca_ + 1) * dimension(); }
  std::vector<UINT>& clusterIds() { return clusterIds_; }
  // pca_ floats per sample, indexed by PCA vector.
  float* weights(UINT sample) { return weights_.data() + static_cast<size_t>(sample) * pca_; }

 private:
  UINT samples_, coefficients_, channels_, clusters_, pca_;
  // clusters × (pca + 1) × dimension floats: for example, 4 clusters, 8 PCA vectors and dimension
  // 27 take 972.
  std::vector<float> basis_;
  // One cluster index per sample, replaced as a whole with the k-means result through
  // clusterIds().
  std::vector<UINT> clusterIds_;
  std::vector<float> weights_;
};

}  // namespace prt
