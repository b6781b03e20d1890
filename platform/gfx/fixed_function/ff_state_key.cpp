// Default states, vertex layout decoding and hashing of FixedFunctionKey.
#include "platform/gfx/fixed_function/ff_state_key.h"

#include <cstring>
#include <string_view>
#include <type_traits>

static_assert(std::has_unique_object_representations_v<FixedFunctionKey>,
              "the key is hashed and compared as raw bytes, so it must have no padding");

namespace {

constexpr uint8_t kTopModulate = 4;
constexpr uint8_t kTopSelectArg1 = 2;

constexpr uint32_t kFvfPositionMask = 0x400E;
constexpr uint32_t kFvfXyzRhw = 0x0004;
constexpr uint32_t kFvfXyzB1 = 0x0006;
constexpr uint32_t kFvfXyzB5 = 0x000E;
constexpr uint32_t kFvfNormal = 0x0010;
constexpr uint32_t kFvfPointSize = 0x0020;
constexpr uint32_t kFvfDiffuse = 0x0040;
constexpr uint32_t kFvfSpecular = 0x0080;
constexpr uint32_t kFvfTexCountMask = 0x0F00;
constexpr uint32_t kFvfTexCountShift = 8;
constexpr uint32_t kFvfLastBetaUbyte4 = 0x1000;
constexpr uint32_t kFvfLastBetaD3dColor = 0x8000;

}  // namespace

FixedFunctionKey::FixedFunctionKey() {
  for (int stage = 0; stage < kStageCount; ++stage) stages[stage].texCoordIndex = static_cast<uint8_t>(stage);
  stages[0].colorOp = kTopModulate;
  stages[0].alphaOp = kTopSelectArg1;
}

void FixedFunctionKey::setVertexLayoutFromFVF(uint32_t fvf) {
  const uint32_t position = fvf & kFvfPositionMask;
  preTransformed = position == kFvfXyzRhw;
  blendWeightCount = 0;
  if (position >= kFvfXyzB1 && position <= kFvfXyzB5) {
    int betas = 1 + static_cast<int>((position - kFvfXyzB1) >> 1);
    // The last beta carries blend indices instead of a weight when asked to, or always for B5.
    if (position == kFvfXyzB5 || (fvf & (kFvfLastBetaUbyte4 | kFvfLastBetaD3dColor))) --betas;
    // Non-indexed blending reads at most three weights.
    blendWeightCount = static_cast<uint8_t>(betas > 3 ? 3 : betas);
  }
  hasNormal = (fvf & kFvfNormal) != 0;
  hasPointSize = (fvf & kFvfPointSize) != 0;
  hasDiffuse = (fvf & kFvfDiffuse) != 0;
  hasSpecular = (fvf & kFvfSpecular) != 0;
  const uint32_t sets = (fvf & kFvfTexCountMask) >> kFvfTexCountShift;
  texCoordSetCount = static_cast<uint8_t>(sets > kTexCoordSetCount ? kTexCoordSetCount : sets);
  texCoordSize.fill(0);
  for (int set = 0; set < texCoordSetCount; ++set)
    texCoordSize[set] = static_cast<uint8_t>((((fvf >> (16 + 2 * set)) + 1) & 3) + 1);
}

size_t FixedFunctionKeyHash::operator()(const FixedFunctionKey& key) const {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(&key), sizeof(FixedFunctionKey)));
}
