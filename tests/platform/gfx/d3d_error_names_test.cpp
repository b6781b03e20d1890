// Result codes read as their names; the codes are written as numbers from the reference
// table, so a constant that drifted from its value fails here.
#include "platform/gfx/d3d_error_names.h"

#include <gtest/gtest.h>

namespace {

TEST(D3dErrorNames, NamedCodesReadAsNamesOthersAsHex) {
  struct Case {
    uint32_t code;
    const char* name;
  };
  const Case cases[] = {
      {0x8876086Au, "D3DERR_NOTAVAILABLE"},     {0x8876017Cu, "D3DERR_OUTOFVIDEOMEMORY"},
      {0x8876086Cu, "D3DERR_INVALIDCALL"},      {0x80004005u, "E_FAIL"},
      {0x8007000Eu, "E_OUTOFMEMORY"},           {0x00000000u, "D3D_OK"},
      {0x0876086Fu, "D3DOK_NOAUTOGEN"},         {0x88760B59u, "D3DXERR_INVALIDDATA"},
      {0x12345678u, "0x12345678"},              {0x88760820u, "0x88760820"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gfx::d3dErrorName(static_cast<HRESULT>(c.code)), c.name) << c.code;
}

}  // namespace
