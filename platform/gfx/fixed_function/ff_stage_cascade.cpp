// Resolves the texture stage cascade from the key; see ff_stage_cascade.h for the rules.
#include "platform/gfx/fixed_function/ff_stage_cascade.h"

#include "platform/gfx/d3d9_constants.h"

namespace {

// The range check treats every D3DTOP value from DISABLE through LERP as known, so anything
// outside it, including zero, ends the cascade or disables an alpha op.
bool isKnownOp(uint32_t op) { return op >= D3DTOP_DISABLE && op <= D3DTOP_LERP; }

bool isBumpOp(uint32_t op) { return op == D3DTOP_BUMPENVMAP || op == D3DTOP_BUMPENVMAPLUMINANCE; }

bool isTexture(uint32_t arg) { return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE; }

bool opReadsTexture(const ResolvedStageOp& op) {
  // These two ops blend with the stage texture's alpha even when no argument selects TEXTURE, so
  // they still count as reading the texture.
  if (op.op == D3DTOP_BLENDTEXTUREALPHA || op.op == D3DTOP_BLENDTEXTUREALPHAPM) return true;
  return (stageOpReadsArg0(op.op) && isTexture(op.arg0)) ||
         (stageOpReadsArg1(op.op) && isTexture(op.arg1)) ||
         (stageOpReadsArg2(op.op) && isTexture(op.arg2));
}

// Without a bound texture the op passes the previous result on.
ResolvedStageOp withoutTexture(ResolvedStageOp op) {
  if (!opReadsTexture(op)) return op;
  // Only ARG1 is read afterwards, and it becomes plain CURRENT, so any COMPLEMENT or
  // ALPHAREPLICATE flags on the old arguments are dropped.
  return {D3DTOP_SELECTARG1, op.arg0, D3DTA_CURRENT, op.arg2};
}

}  // namespace

bool stageOpReadsArg0(uint32_t op) { return op == D3DTOP_MULTIPLYADD || op == D3DTOP_LERP; }

bool stageOpReadsArg1(uint32_t op) {
  // SELECTARG2 and the bump ops never read ARG1; an unknown op reads no argument at all.
  return isKnownOp(op) && op != D3DTOP_DISABLE && op != D3DTOP_SELECTARG2 && !isBumpOp(op);
}

bool stageOpReadsArg2(uint32_t op) {
  // PREMODULATE reads only ARG1, like SELECTARG1, so ARG2 is skipped for it too.
  return isKnownOp(op) && op != D3DTOP_DISABLE && op != D3DTOP_SELECTARG1 &&
         op != D3DTOP_PREMODULATE && !isBumpOp(op);
}

std::vector<ResolvedStage> resolveStageCascade(const FixedFunctionKey& key) {
  std::vector<ResolvedStage> cascade;
  for (int index = 0; index < FixedFunctionKey::kStageCount; ++index) {
    const FixedFunctionStageKey& stage = key.stages[index];
    // Stages after the first disabled or unknown colour op are never examined, even if they are
    // set.
    if (stage.colorOp == D3DTOP_DISABLE || !isKnownOp(stage.colorOp)) break;

    ResolvedStage resolved{};
    resolved.index = index;
    // A type the device never sets is treated as no texture.
    resolved.textureType = stage.textureType <= FixedFunctionTextureType::Volume
                               ? stage.textureType
                               : FixedFunctionTextureType::None;
    resolved.color = {stage.colorOp, stage.colorArg0, stage.colorArg1, stage.colorArg2};
    resolved.alpha = {stage.alphaOp, stage.alphaArg0, stage.alphaArg1, stage.alphaArg2};
    // An unknown or bump alpha op becomes DISABLE, which the fragment code reads as keeping
    // CURRENT's alpha.
    if (!isKnownOp(resolved.alpha.op) || isBumpOp(resolved.alpha.op))
      resolved.alpha.op = D3DTOP_DISABLE;
    resolved.writesTemp = (stage.resultArg & D3DTA_SELECTMASK) == D3DTA_TEMP;
    resolved.bump = isBumpOp(stage.colorOp);
    resolved.bumpLuminance = stage.colorOp == D3DTOP_BUMPENVMAPLUMINANCE;
    if (resolved.bump) resolved.alpha.op = D3DTOP_DISABLE;

    // Bump ops read no arguments, so withoutTexture leaves them unchanged, and the fragment writer
    // emits nothing for a textureless bump stage.
    if (resolved.textureType == FixedFunctionTextureType::None) {
      resolved.color = withoutTexture(resolved.color);
      resolved.alpha = withoutTexture(resolved.alpha);
    }
    // This runs after the textureless rewrite, so a DOTPRODUCT3 that read a missing texture is
    // already SELECTARG1 and does not override the alpha op.
    if (resolved.color.op == D3DTOP_DOTPRODUCT3) resolved.alpha = resolved.color;
    cascade.push_back(resolved);
  }
  return cascade;
}
