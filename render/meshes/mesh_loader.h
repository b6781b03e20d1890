// The data handler that builds meshes from mesh files for the data store, with the loader's four
// options: buffers in system memory, normals computed, and a copy in the 44-byte layout with
// tangents or the 56-byte one with tangents and binormals (both options give the latter).
// `materialCount` is the number of materials the file gave, written by each load that builds a
// mesh.  A file that cannot be read gives no mesh and false, with the reason in `error`.
#pragma once

#include <cstdint>
#include <string>

#include "store/rw_data_handler.h"

class RwDataHandler_Mesh : public RwDataHandler {
 public:
  bool load(const void* data, uint32_t size, void*& object, std::string& error) override;

  bool systemMemory = false;
  bool computeNormals = false;
  bool addTangents = false;
  bool addTangentsAndBinormals = false;
  uint32_t materialCount = 0;
};
