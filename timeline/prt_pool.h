// The PRT pool as the demo description declares it: per pool key, the files and simulation
// settings of one PRT-lit mesh.  The description reader fills `prtPool`; the preparation step
// hands each entry to `prtPoolMeshLoader`, which the PRT renderer installs (none: nothing to load).
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <string>

struct PrtPoolEntry {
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
  std::string includeFile;  // the declaring include's file name without its folder
};

extern std::map<std::string, PrtPoolEntry> prtPool;

// Reads one entry's layout that follows its pool key.  `fileFolder` (the declaring include's
// folder, empty at top level) is put in front of the three file names.
void readPrtPoolEntry(std::istream& in, int32_t version, const std::string& fileFolder,
                      PrtPoolEntry& entry);

class PrtPoolMeshLoader {
 public:
  virtual ~PrtPoolMeshLoader() = default;
  // Loads and simulates the entry's meshes; false when its mesh cannot be loaded.
  virtual bool loadPoolMeshes(const std::string& key, PrtPoolEntry& entry) = 0;
};

extern PrtPoolMeshLoader* prtPoolMeshLoader;
