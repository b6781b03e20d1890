// Clustered PCA: k-means clusters of the samples' transfer vectors, then per cluster the mean
// and the principal directions of its vectors (largest variance first), and per sample its
// weights along them.  Sums run in sample order and the seeds are fixed, so a buffer always
// compresses to the same numbers.
#include "platform/prt/prt_comp_buffer.h"

#include <Eigen/Dense>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <random>

#include "platform/prt/parallel_for.h"
#include "platform/prt/prt_buffer.h"

namespace prt {

// Every array starts at zero. A cluster that k-means leaves empty therefore keeps a zero mean and
// zero vectors, and weights past the kept vectors stay 0.
PRTCompBuffer::PRTCompBuffer(UINT samples, UINT coefficients, UINT channels, UINT clusters,
                             UINT pca)
    : samples_(samples),
      coefficients_(coefficients),
      channels_(channels),
      clusters_(clusters),
      pca_(pca),
      basis_(static_cast<size_t>(clusters) * (pca + 1) * coefficients * channels, 0.0f),
      clusterIds_(samples, 0),
      weights_(static_cast<size_t>(samples) * pca, 0.0f) {}

HRESULT PRTCompBuffer::ExtractBasis(UINT cluster, float* clusterBasis) {
  if (clusterBasis == nullptr || cluster >= clusters_) return D3DERR_INVALIDCALL;
  // Copies (pca_ + 1) × dimension floats, so the caller's array must hold that many.
  std::memcpy(clusterBasis, basis(cluster), (pca_ + 1) * dimension() * sizeof(float));
  return D3D_OK;
}

HRESULT PRTCompBuffer::ExtractClusterIDs(UINT* clusterIDs) {
  if (clusterIDs == nullptr) return D3DERR_INVALIDCALL;
  // Copies one ID per sample, so the caller's array needs GetNumSamples() entries.
  std::copy(clusterIds_.begin(), clusterIds_.end(), clusterIDs);
  return D3D_OK;
}

HRESULT PRTCompBuffer::ExtractPCA(UINT startPCA, UINT numExtract, float* pcaCoefficients) {
  // Overflow-free range check: with 8 PCA vectors, startPCA 6 and numExtract 3 fail because 3 > 2.
  // The output is packed with numExtract floats per sample.
  if (pcaCoefficients == nullptr || startPCA > pca_ || numExtract > pca_ - startPCA)
    return D3DERR_INVALIDCALL;
  for (UINT s = 0; s < samples_; ++s) {
    std::memcpy(pcaCoefficients + static_cast<size_t>(s) * numExtract, weights(s) + startPCA,
                numExtract * sizeof(float));
  }
  return D3D_OK;
}

namespace {

using Matrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Uniform in [0, 1) from the generator's raw output, the same with every standard library.
double uniform(std::mt19937& generator) { return generator() * (1.0 / 4294967296.0); }

// k-means++ seeding, then Lloyd iterations; returns each sample's cluster.
std::vector<UINT> kMeans(const Matrix& data, UINT clusters, int iterations) {
  const UINT samples = static_cast<UINT>(data.rows());
  std::vector<UINT> assignment(samples, 0);
  // With a single cluster every sample belongs to cluster 0, so seeding and iterations are
  // skipped.
  if (clusters == 1) return assignment;
  std::mt19937 generator(0x50525431u);
  Matrix centers(clusters, data.cols());
  // uniform() is below 1, so the truncated index always lies in 0 .. samples - 1.
  centers.row(0) = data.row(static_cast<Eigen::Index>(uniform(generator) * samples));
  std::vector<double> distance(samples, std::numeric_limits<double>::infinity());
  for (UINT c = 1; c < clusters; ++c) {
    double total = 0.0;
    for (UINT s = 0; s < samples; ++s) {
      // Only the newest centre can lower a sample's squared distance to its nearest centre, so one
      // comparison keeps the minimum over all centres.
      distance[s] = std::min(distance[s], (data.row(s) - centers.row(c - 1)).squaredNorm());
      total += distance[s];
    }
    // Picks a sample with probability proportional to its distance. For example, distances 1, 3, 0
    // and pick 2.5 leave 1.5, then -1.5, so sample 1 is chosen.
    double pick = uniform(generator) * total;
    // Fallback for rounding, or when total is 0 because every sample equals the centres.
    UINT chosen = samples - 1;
    for (UINT s = 0; s < samples; ++s) {
      pick -= distance[s];
      if (pick < 0.0) {
        chosen = s;
        break;
      }
    }
    centers.row(c) = data.row(chosen);
  }
  for (int iteration = 0; iteration < iterations; ++iteration) {
    std::atomic<bool> changed{false};
    // Each sample's assignment is written by the one call that owns its index; the shared flag
    // only ever goes from false to true.
    parallelFor(samples, [&](UINT begin, UINT end) {
      for (UINT s = begin; s < end; ++s) {
        Eigen::Index nearest = 0;
        (centers.rowwise() - data.row(s)).rowwise().squaredNorm().minCoeff(&nearest);
        if (assignment[s] != static_cast<UINT>(nearest)) {
          assignment[s] = static_cast<UINT>(nearest);
          changed = true;
        }
      }
    });
    // The first pass always moves the centres, because the starting assignment of all 0 may
    // already match.
    if (!changed && iteration > 0) break;
    Matrix sums = Matrix::Zero(clusters, data.cols());
    std::vector<UINT> counts(clusters, 0);
    // Sums run serially in sample order, so the centres do not depend on the thread count.
    for (UINT s = 0; s < samples; ++s) {
      sums.row(assignment[s]) += data.row(s);
      ++counts[assignment[s]];
    }
    for (UINT c = 0; c < clusters; ++c)
      if (counts[c] > 0) centers.row(c) = sums.row(c) / counts[c];
  }
  return assignment;
}

// Mean and principal vectors of the given rows into `basis`, weights into the buffer.
void compressCluster(const Matrix& data, const std::vector<UINT>& members, UINT cluster,
                     PRTCompBuffer& out) {
  const Eigen::Index dimension = data.cols();
  const UINT pca = out.GetNumPCA();
  float* basis = out.basis(cluster);
  if (members.empty()) return;
  Eigen::RowVectorXd mean = Eigen::RowVectorXd::Zero(dimension);
  for (UINT s : members) mean += data.row(s);
  mean /= static_cast<double>(members.size());
  Eigen::MatrixXd covariance = Eigen::MatrixXd::Zero(dimension, dimension);
  for (UINT s : members) {
    const Eigen::RowVectorXd centred = data.row(s) - mean;
    // The covariance is not divided by the member count; this scales the eigenvalues but leaves
    // the eigenvectors and their order unchanged.
    covariance.noalias() += centred.transpose() * centred;
  }
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(covariance);
  // For example, 32 PCA vectors in dimension 27 keep 27; the other 5 stay zero.
  const UINT kept = std::min<UINT>(pca, static_cast<UINT>(dimension));
  Matrix vectors(kept, dimension);
  for (UINT j = 0; j < kept; ++j) {
    // Eigen sorts eigenvalues ascending; the largest variance comes first here.
    Eigen::VectorXd v = solver.eigenvectors().col(dimension - 1 - j);
    Eigen::Index largest = 0;
    v.cwiseAbs().maxCoeff(&largest);
    // An eigenvector's sign is arbitrary, so it is flipped to make its largest-magnitude entry
    // positive, giving the same output every run. The weights use the flipped vectors, so
    // reconstruction still holds.
    if (v(largest) < 0.0) v = -v;
    vectors.row(j) = v.transpose();
  }
  for (Eigen::Index d = 0; d < dimension; ++d) basis[d] = static_cast<float>(mean(d));
  for (UINT j = 0; j < kept; ++j)
    for (Eigen::Index d = 0; d < dimension; ++d)
      basis[(j + 1) * dimension + d] = static_cast<float>(vectors(j, d));
  for (UINT s : members) {
    const Eigen::RowVectorXd centred = data.row(s) - mean;
    float* weights = out.weights(s);
    // Each weight projects the centred sample onto a unit vector, so the mean plus the sum of
    // weight × vector rebuilds the sample when kept equals the dimension.
    for (UINT j = 0; j < kept; ++j) weights[j] = static_cast<float>(centred.dot(vectors.row(j)));
  }
}

}  // namespace

}  // namespace prt

HRESULT D3DXCreatePRTCompBuffer(D3DXSHCOMPRESSQUALITYTYPE quality, UINT numClusters,
                                UINT numPCA, LPD3DXSHPRTSIMCB callback, void* userContext,
                                ID3DXPRTBuffer* bufferIn, ID3DXPRTCompBuffer** bufferOut) {
  auto* in = dynamic_cast<prt::PRTBuffer*>(bufferIn);
  if (in == nullptr || bufferOut == nullptr || numClusters == 0 ||
      numClusters > in->GetNumSamples()) {
    return D3DERR_INVALIDCALL;
  }
  const UINT samples = in->GetNumSamples();
  const UINT dimension = in->stride();
  prt::Matrix data(samples, dimension);
  for (UINT s = 0; s < samples; ++s)
    for (UINT d = 0; d < dimension; ++d) data(s, d) = in->sample(s)[d];
  // A failing first callback returns before anything is allocated.
  if (callback != nullptr && FAILED(callback(0.0f, userContext))) return E_FAIL;

  auto* out = new prt::PRTCompBuffer(samples, in->GetNumCoeffs(), in->GetNumChannels(),
                                     numClusters, numPCA);
  // Any quality other than SLOWHIGHQUALITY gets 10 Lloyd iterations.
  const int iterations = quality == D3DXSHCQUAL_SLOWHIGHQUALITY ? 50 : 10;
  out->clusterIds() = prt::kMeans(data, numClusters, iterations);
  std::vector<std::vector<UINT>> members(numClusters);
  for (UINT s = 0; s < samples; ++s) members[out->clusterIds()[s]].push_back(s);
  for (UINT c = 0; c < numClusters; ++c) {
    prt::compressCluster(data, members[c], c, *out);
    // Reports (c + 1) / numClusters, for example 0.25, 0.5, 0.75 and 1 for four clusters. On
    // failure the partly built buffer is released and nothing is returned.
    if (callback != nullptr && FAILED(callback((c + 1.0f) / numClusters, userContext))) {
      out->Release();
      return E_FAIL;
    }
  }
  *bufferOut = out;
  return D3D_OK;
}
