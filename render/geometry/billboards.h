// Camera-facing billboards: batches from a point list (optionally sorted farthest first,
// rotated per point, or cut from a 2×2 or 3×3 texture atlas), the single custom billboard,
// and the fudge angles' setter.  Everything is built on the CPU in the coloured textured
// layout and drawn from user memory under an identity world transform.
//
// The batch is split in two so each half can be checked alone: buildBillboardVertices() makes
// the six vertices per point from the world transform and the camera, drawBillboardBatch()
// reads them from the device and camera state, draws, and puts the world transform back.
#pragma once

#include <vector>

#include "render/effects/effect_handle.h"
#include "render/geometry/sprite_basis.h"
#include "render/geometry/vertex_layouts.h"
#include "scriptlib/math_types.h"

struct BillboardBatch {
  const vectorN* points = nullptr;   // 3 floats per point
  const vectorN* angles = nullptr;   // radians per point; none: unrotated
  int atlasCells = 0;                // 4 or 9 to cut cells from the texture; else whole
  const vectorN* cellValues = nullptr;
  float size = 1.0f;
  bool sort = false;                 // farthest from the eye first
};

// Six vertices (corners 0, 1, 2, 3, 2, 1) per point into `out`, replacing its contents.
void buildBillboardVertices(const BillboardBatch& batch, const D3DXMATRIX& world,
                            const D3DXVECTOR3& eye, const SpriteBasis& basis,
                            std::vector<ColoredTexturedVertex>& out);

// Builds and draws the batch, inside pass 0 of `effect` when one is given.
void drawBillboardBatch(const BillboardBatch& batch, EffectHandle* effect);

// [SECTION] the scripts' billboard functions
void drawBillboards(const vectorN& points, float size, int sort);
void drawBillboardsWithAngles(const vectorN& points, const vectorN& angles, float size, int sort);
void drawBillboardsSubTex(const vectorN& points, int cells, const vectorN& cellValues, float size,
                          int sort);
void drawBillboardsWithEffect(const vectorN& points, float size, int sort, EffectHandle& effect);
void drawCustomBillboard(const vector3& position, float size, const vector3& corner,
                         const vector3& extent, const vector3& textureOrigin,
                         const vector3& textureExtent);
void drawCustomBillboardWithEffect(const vector3& position, float size, const vector3& corner,
                                   const vector3& extent, const vector3& textureOrigin,
                                   const vector3& textureExtent, EffectHandle& effect);
void setBillboardFudgeFactor(float angle1, float angle2);
