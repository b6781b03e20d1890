// The pools, and the release of an entry's platform buffers.
#include "render/prt/prt_data.h"

std::map<std::string, PrtHandle> prtPool;
std::map<std::string, PrtHandle> prtInstancePool;

PRTData::~PRTData() {
  if (prtBuffer != nullptr) prtBuffer->Release();
  if (compressedBuffer != nullptr) compressedBuffer->Release();
}
