// Default states, vertex layout decoding and hashing of FixedFunctionKey.
#include "platform/gfx/fixed_function/ff_state_key.h"

#include <functional>
#include <string_view>
#include <type_traits>

#include "platform/gfx/d3d9_constants.h"

static_assert(std::has_unique_object_representations_v<FixedFunctionKey>,
              "the key is hashed and compared as raw bytes, so it must have no padding");

// Each stage samples the coordinate set of its own number by default; only stage 0 gets ops here.
FixedFunctionKey::FixedFunctionKey() {
  for (int stage = 0; stage < kStageCount; ++stage)
    stages[stage].texCoordIndex = static_cast<uint8_t>(stage);
  stages[0].colorOp = static_cast<uint8_t>(D3DTOP_MODULATE);
  stages[0].alphaOp = static_cast<uint8_t>(D3DTOP_SELECTARG1);
}

void FixedFunctionKey::setVertexLayoutFromFVF(uint32_t fvf) {
  const uint32_t position = fvf & D3DFVF_POSITION_MASK;
  preTransformed = position == D3DFVF_XYZRHW;
  blendWeightCount = 0;
  if (position >= D3DFVF_XYZB1 && position <= D3DFVF_XYZB5) {
    // The blend position codes are two apart, so XYZB3 gives 1 + 2 = 3 betas, and B5 gives 5 minus
    // the index beta, which is 4, then capped to 3.
    int betas = 1 + static_cast<int>((position - D3DFVF_XYZB1) >> 1);
    // The last beta carries blend indices instead of a weight when asked to, or always for B5.
    if (position == D3DFVF_XYZB5 || (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR))) --betas;
    // Non-indexed blending reads at most three weights.
    blendWeightCount = static_cast<uint8_t>(betas > 3 ? 3 : betas);
  }
  hasNormal = (fvf & D3DFVF_NORMAL) != 0;
  hasPointSize = (fvf & D3DFVF_PSIZE) != 0;
  hasDiffuse = (fvf & D3DFVF_DIFFUSE) != 0;
  hasSpecular = (fvf & D3DFVF_SPECULAR) != 0;
  const uint32_t sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  texCoordSetCount = static_cast<uint8_t>(sets > kTexCoordSetCount ? kTexCoordSetCount : sets);
  // Unused sets are zeroed so stale sizes from an earlier layout never change the key's bytes.
  texCoordSize.fill(0);
  for (int set = 0; set < texCoordSetCount; ++set)
    texCoordSize[set] = static_cast<uint8_t>((((fvf >> (16 + 2 * set)) + 1) & 3) + 1);
}

size_t FixedFunctionKeyHash::operator()(const FixedFunctionKey& key) const {
  // Two keys hash alike only if every byte matches, so every field, including unused stages, must
  // be written the same way for equal states.
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(&key), sizeof(FixedFunctionKey)));
}
