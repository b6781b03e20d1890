// The texture stage cascade as the generated program runs it: which stages take part and with
// which effective ops and arguments, after the pipeline's cascade rules are applied. Both the
// vertex program (which stages need coordinates) and the fragment program (what each stage
// computes) read this one list, so they always agree.
//
// Rules applied here:
// - the first stage whose colour op is DISABLE (or not a known op) ends the cascade;
// - an op that reads TEXTURE at a stage with no texture bound becomes SELECTARG1 of CURRENT,
//   so the cascade continues with the previous result;
// - DOTPRODUCT3 as a colour op also produces the alpha, overriding the alpha op;
// - bump-mapping stages produce no colour: they perturb the next stage's coordinates;
// - an alpha op of DISABLE (or unknown) while the colour op runs keeps CURRENT's alpha.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/fixed_function/ff_state_key.h"

struct ResolvedStageOp {
  uint32_t op;  // D3DTOP_*; D3DTOP_DISABLE for an alpha op means "keep CURRENT's alpha"
  uint32_t arg0, arg1, arg2;  // D3DTA_* including modifiers
};

struct ResolvedStage {
  int index;
  ResolvedStageOp color;
  ResolvedStageOp alpha;
  bool writesTemp;  // RESULTARG is TEMP
  bool bump;  // BUMPENVMAP or BUMPENVMAPLUMINANCE: perturbs the next stage
  bool bumpLuminance;
  FixedFunctionTextureType textureType;
};

std::vector<ResolvedStage> resolveStageCascade(const FixedFunctionKey& key);

// Whether `op` reads ARG0 / ARG1 / ARG2.
bool stageOpReadsArg0(uint32_t op);
bool stageOpReadsArg1(uint32_t op);
bool stageOpReadsArg2(uint32_t op);
