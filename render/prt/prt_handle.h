// What the player keeps per PRT-lit mesh (`PRTData`), the handle scripts hold to it (script
// type `prt`), the handle to the meshes it simulates and draws, and the process-wide pools: the
// PRT pool the demo description fills (by pool key) and the instance pool `newInstanceForMesh`
// fills (by combined key).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/mesh/d3dx_mesh.h"
#include "platform/prt/d3dx_prt.h"
#include "store/rw_smart_pointer.h"

// The meshes a PRT entry simulates and draws (the mesh part's handle holds the same object).
struct PrtMeshNameFunctor {
  const char* operator()() const { return "Mesh"; }
};
using PrtMeshHandle = RwSmartPointer<ID3DXMesh, DXReleaseDestruct, PrtMeshNameFunctor>;

// PCA vectors per cluster.
constexpr UINT kPrtPcaVectors = 24;

struct PRTData {
  PRTData() = default;
  ~PRTData();
  PRTData(const PRTData&) = delete;
  PRTData& operator=(const PRTData&) = delete;

  ID3DXPRTBuffer* prtBuffer = nullptr;
  ID3DXPRTCompBuffer* compressedBuffer = nullptr;
  std::vector<float> prtConstants;  // non-empty: PRT data is present
  std::vector<float> clusterBases;
  PrtMeshHandle mesh;
  std::string lightingName = "prt";
  std::string meshFile;
  std::string blockerFile;
  std::string thirdFile;
  int32_t numRays = 1024;
  int32_t numBounces = 1;
  int32_t numCoeffs = 0;
  int32_t order = 6;
  int32_t numChannels = 3;
  bool robustRefine = false;
  int32_t robustMaxSubdiv = 2;
  bool adaptive = false;
  int32_t adaptiveMaxSubdiv = 3;
  bool optionFlag = false;
  int32_t optionValue = 3;
  float minEdgeLength = 0.03f;
  float adaptiveThreshold = 0.00008f;
  std::string entryText;
  int32_t reserved1 = 0;
  int32_t reserved2 = 0;
  std::string includeFile;

  bool hasPrtData() const { return !prtConstants.empty(); }
  // Floats of one cluster's constants: the three mean products and a pad, then 24 per channel.
  UINT clusterConstantCount() const { return 4 + kPrtPcaVectors * static_cast<UINT>(numChannels); }
};

using PrtHandle = RwSmartPointer<PRTData, DeleteDestruct, TypeNameFunctor>;

extern std::map<std::string, PrtHandle> prtPool;
extern std::map<std::string, PrtHandle> prtInstancePool;
