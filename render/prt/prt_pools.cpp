// The pools, and the release of an entry's platform buffers when its last handle goes.
#include "render/prt/prt_handle.h"

std::map<std::string, PrtHandle> prtPool;
std::map<std::string, PrtHandle> prtInstancePool;

PRTData::~PRTData() {
  if (prtBuffer != nullptr) prtBuffer->Release();
  if (compressedBuffer != nullptr) compressedBuffer->Release();
}
