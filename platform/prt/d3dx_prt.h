// The precomputed-radiance-transfer engine of the original graphics helper library: per-vertex
// SH transfer of a mesh (shadowing by itself and by a blocker, then inter-reflection bounces),
// and its clustered-PCA compression, with the original's calls, arguments and buffer layouts.
//
// What it does not do: subsurface scattering, mirror materials, or adding vertices (the robust
// refinement and the adaptive direct lighting keep the mesh's vertices as they are, see below).
// Lighting a compressed result is the caller's job (SH functions in platform/math/d3dx_sh.h).
//
// Use:
//   1. D3DXCreatePRTEngine(mesh, nullptr, FALSE, blocker or nullptr, &engine), or
//      createPRTEngine(geometry, blocker geometry or nullptr, &engine) for plain arrays;
//   2. engine->SetSamplingInfo(rays, FALSE, TRUE, FALSE, 0) and SetMeshMaterials(...);
//   3. D3DXCreatePRTBuffer(engine->GetNumVerts(), order * order, channels, &buffer) and
//      engine->ComputeDirectLightingSH(order, buffer); ComputeBounce for each bounce;
//   4. D3DXCreatePRTCompBuffer(D3DXSHCQUAL_SLOWHIGHQUALITY, clusters, pca, nullptr, nullptr,
//      buffer, &compressed), then ExtractBasis, ExtractClusterIDs and ExtractPCA (or
//      ExtractToMesh);
//   5. Release() everything.
// A buffer holds, per sample (vertex), numChannels runs of numCoeffs floats (red's
// coefficients, then green's, then blue's). Transfer maps SH radiance to exit radiance with
// the material's albedo applied: a white unshadowed vertex under a light of SH coefficients L
// exits dot(transfer, L). Results are identical on every run and for any number of threads.
//
// [SECTION] index: types, PRT buffer, engine, compressed buffer, creation.
#pragma once

#include <vector>

#include "platform/math/d3dx_math.h"

class ID3DXMesh;

// ---------------------------------------------------------------------------------------
// [SECTION] types
struct D3DXSHMATERIAL {
  D3DCOLORVALUE Diffuse;
  BOOL bMirror;
  BOOL bSubSurf;
  float RelativeIndexOfRefraction;
  D3DCOLORVALUE Absorption;
  D3DCOLORVALUE ReducedScattering;
};

enum D3DXSHCOMPRESSQUALITYTYPE {
  D3DXSHCQUAL_FASTLOWQUALITY = 1,
  D3DXSHCQUAL_SLOWHIGHQUALITY = 2,
};

// Progress callback; a failing result stops the compression.
using LPD3DXSHPRTSIMCB = HRESULT (*)(float percentDone, void* userContext);

// A triangle mesh as plain arrays: three indices per face, one attribute per face (may be
// empty: all 0), normals per vertex (may be empty: computed from the faces).
struct PRTGeometry {
  std::vector<D3DXVECTOR3> positions;
  std::vector<D3DXVECTOR3> normals;
  std::vector<DWORD> indices;
  std::vector<DWORD> attributes;
};

// ---------------------------------------------------------------------------------------
// [SECTION] PRT buffer: numSamples x numChannels x numCoeffs floats
class ID3DXPRTBuffer {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual UINT GetNumSamples() = 0;
  virtual UINT GetNumCoeffs() = 0;
  virtual UINT GetNumChannels() = 0;
  // Points at sample `start`; `count` samples must lie inside the buffer.
  virtual HRESULT LockBuffer(UINT start, UINT count, float** data) = 0;
  virtual HRESULT UnlockBuffer() = 0;
  virtual HRESULT ScaleBuffer(float scale) = 0;
  // Adds a buffer of the same size.
  virtual HRESULT AddBuffer(ID3DXPRTBuffer* buffer) = 0;

 protected:
  virtual ~ID3DXPRTBuffer() = default;
};

// ---------------------------------------------------------------------------------------
// [SECTION] engine
class ID3DXPRTEngine {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // Rays per vertex over the hemisphere around its normal: cosine-weighted (useCosine) or
  // uniform, over the whole sphere with useSphere. Adaptive sampling is not offered.
  virtual HRESULT SetSamplingInfo(UINT numRays, BOOL useSphere, BOOL useCosine, BOOL adaptive,
                                  float adaptiveThresh) = 0;
  // One material per attribute. With setAlbedo the diffuse colour is the albedo of every
  // vertex of that attribute's faces; otherwise the albedo is 1.
  virtual HRESULT SetMeshMaterials(const D3DXSHMATERIAL** materials, UINT numMeshes,
                                   UINT numChannels, BOOL setAlbedo, float lengthScale) = 0;
  // Checks its arguments; the simulation samples at the mesh's own vertices.
  virtual HRESULT RobustMeshRefine(float minEdgeLength, UINT maxSubdiv) = 0;
  virtual UINT GetNumVerts() = 0;
  virtual UINT GetNumFaces() = 0;
  virtual HRESULT ComputeDirectLightingSH(UINT order, ID3DXPRTBuffer* dataOut) = 0;
  // Checks its arguments and computes the direct lighting at the mesh's vertices.
  virtual HRESULT ComputeDirectLightingSHAdaptive(UINT order, float adaptiveThresh,
                                                  float minEdgeLength, UINT maxSubdiv,
                                                  ID3DXPRTBuffer* dataOut) = 0;
  // One bounce: out = the light that `in` reflects onto each vertex; total += out.
  virtual HRESULT ComputeBounce(ID3DXPRTBuffer* dataIn, ID3DXPRTBuffer* dataOut,
                                ID3DXPRTBuffer* dataTotal) = 0;

 protected:
  virtual ~ID3DXPRTEngine() = default;
};

// ---------------------------------------------------------------------------------------
// [SECTION] compressed buffer: per cluster a mean and numPCA vectors (each numChannels x
// numCoeffs floats), per sample its cluster and numPCA weights.
class ID3DXPRTCompBuffer {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual UINT GetNumSamples() = 0;
  virtual UINT GetNumCoeffs() = 0;
  virtual UINT GetNumChannels() = 0;
  virtual UINT GetNumClusters() = 0;
  virtual UINT GetNumPCA() = 0;
  // (numPCA + 1) x numChannels x numCoeffs floats: the mean, then the PCA vectors.
  virtual HRESULT ExtractBasis(UINT cluster, float* clusterBasis) = 0;
  virtual HRESULT ExtractClusterIDs(UINT* clusterIDs) = 0;
  // Per sample, numExtract weights starting at PCA vector startPCA.
  virtual HRESULT ExtractPCA(UINT startPCA, UINT numExtract, float* pcaCoefficients) = 0;
  // Writes numPCA weights per vertex into float4 elements of `usage` from `usageIndexStart`
  // on; the mesh must have one vertex per sample.
  virtual HRESULT ExtractToMesh(UINT numPCA, BYTE usage, UINT usageIndexStart,
                                ID3DXMesh* mesh) = 0;

 protected:
  virtual ~ID3DXPRTCompBuffer() = default;
};

// ---------------------------------------------------------------------------------------
// [SECTION] creation
HRESULT D3DXCreatePRTBuffer(UINT numSamples, UINT numCoeffs, UINT numChannels,
                            ID3DXPRTBuffer** buffer);
// Adjacency is not needed; extractUVs must be FALSE. Fails on meshes without positions, with
// indices outside their vertices, or with a coordinate that is not finite or beyond 1e18.
HRESULT D3DXCreatePRTEngine(ID3DXMesh* mesh, DWORD* adjacency, BOOL extractUVs,
                            ID3DXMesh* blockerMesh, ID3DXPRTEngine** engine);
HRESULT createPRTEngine(const PRTGeometry& mesh, const PRTGeometry* blocker,
                        ID3DXPRTEngine** engine);
// numClusters from 1 to the number of samples; numPCA may exceed the dimension
// (numCoeffs x numChannels): the vectors past it are zero.
HRESULT D3DXCreatePRTCompBuffer(D3DXSHCOMPRESSQUALITYTYPE quality, UINT numClusters,
                                UINT numPCA, LPD3DXSHPRTSIMCB callback, void* userContext,
                                ID3DXPRTBuffer* bufferIn, ID3DXPRTCompBuffer** bufferOut);
