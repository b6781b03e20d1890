#include "render/geometry/billboards.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/process_state.h"
#include "render/geometry/effect_pass.h"
#include "render/geometry/inline_vector_math.h"
#include "render/state/camera_state.h"

namespace {

struct TexturePlacement {
  float scale, du, dv;
};

// Which part of the texture a point's cell value selects.
TexturePlacement cellOf(int cells, float value) {
  if (cells == 4) {
    if (value <= 0.0f) return {0.5f, 0.0f, 0.0f};
    if (value <= 1.0f) return {0.5f, 0.5f, 0.0f};
    if (value <= 2.0f) return {0.5f, 0.0f, 0.5f};
    return {0.5f, 0.5f, 0.5f};
  }
  if (cells == 9) {
    constexpr float kOffsets[3] = {0.0f, 0.3333f, 0.6666f};
    // trunc() first: a value far outside 0..8 cannot be converted to int safely.
    const float c = std::trunc(value);
    if (c >= 0.0f && c <= 8.0f) {
      const int cell = int(c);
      return {0.33333f, kOffsets[cell % 3], kOffsets[cell / 3]};
    }
    return {0.33333f, 0.0f, 0.0f};
  }
  return {1.0f, 0.0f, 0.0f};
}

constexpr float kCornerX[4] = {-1.0f, 1.0f, -1.0f, 1.0f};
constexpr float kCornerY[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
constexpr int kTriangleCorners[6] = {0, 1, 2, 3, 2, 1};

// A point's place in a sorted batch as one integer: the squared distance's bits (which order
// like the distances themselves for non-negative floats) inverted so that the farthest comes
// first, then the point's index, so that equal distances keep their list order.
uint64_t farthestFirstKey(float distanceSq, uint32_t index) {
  uint32_t bits;
  std::memcpy(&bits, &distanceSq, sizeof bits);
  return uint64_t(~bits) << 32 | index;
}

// Sorts keys made by farthestFirstKey, in place.  A stable radix sort on the upper 32 bits
// gives the order a full comparison sort would (the lower bits are the indices, already
// ascending), in three passes over the keys instead of n log n comparisons: the sort was a
// third of a 10,000-point batch.
void sortFarthestFirst(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch) {
  constexpr int kDigitBits = 11;
  constexpr size_t kBuckets = size_t(1) << kDigitBits;
  scratch.resize(keys.size());
  std::vector<uint64_t>* from = &keys;
  std::vector<uint64_t>* to = &scratch;
  for (int shift = 32; shift < 64; shift += kDigitBits) {
    size_t start[kBuckets] = {};
    for (const uint64_t key : *from) ++start[(key >> shift) & (kBuckets - 1)];
    // A digit all keys share moves nothing.
    if (std::find(start, start + kBuckets, from->size()) != start + kBuckets) continue;
    size_t total = 0;
    for (size_t& bucket : start) total += std::exchange(bucket, total);
    for (const uint64_t key : *from) (*to)[start[(key >> shift) & (kBuckets - 1)]++] = key;
    std::swap(from, to);
  }
  if (from != &keys) keys.swap(scratch);
}

// The working arrays of a batch, kept from call to call: a batch of many points would
// otherwise allocate them every frame.
struct BatchScratch {
  std::vector<D3DXVECTOR3> centres;
  std::vector<uint64_t> order, sortScratch;
};

// Sets the world transform to identity and returns the one it replaces.
D3DXMATRIX replaceWorldWithIdentity() {
  D3DXMATRIX saved, identity;
  device->GetTransform(D3DTS_WORLD, &saved);
  D3DXMatrixIdentity(&identity);
  device->SetTransform(D3DTS_WORLD, &identity);
  return saved;
}

void drawCustom(const vector3& position, float size, const vector3& corner, const vector3& extent,
                const vector3& textureOrigin, const vector3& textureExtent, EffectHandle* effect) {
  D3DXMATRIX world;
  device->GetTransform(D3DTS_WORLD, &world);
  D3DXVECTOR3 p;
  D3DXVec3TransformCoord(&p, &position, &world);
  const SpriteBasis basis = cameraSpriteBasis();
  const float x[4] = {corner.x, corner.x + extent.x, corner.x + extent.x, corner.x};
  const float y[4] = {corner.y, corner.y, corner.y + extent.y, corner.y + extent.y};
  const float u[4] = {textureOrigin.x, textureOrigin.x + textureExtent.x,
                      textureOrigin.x + textureExtent.x, textureOrigin.x};
  const float v[4] = {textureOrigin.y, textureOrigin.y, textureOrigin.y + textureExtent.y,
                      textureOrigin.y + textureExtent.y};
  ColoredTexturedVertex vertices[4];
  for (int k = 0; k < 4; ++k) {
    const D3DXVECTOR3 at = p - (basis.right * x[k] + basis.up * y[k]) * size;
    vertices[k] = {at.x, at.y, at.z, kWhite, u[k], v[k]};
  }
  const D3DXMATRIX saved = replaceWorldWithIdentity();
  beginEffectPassZero(effect);
  device->SetFVF(ColoredTexturedVertex::kFormat);
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, vertices, sizeof(ColoredTexturedVertex));
  endEffectPassZero(effect);
  device->SetTransform(D3DTS_WORLD, &saved);
}

}  // namespace

void buildBillboardVertices(const BillboardBatch& batch, const D3DXMATRIX& world,
                            const D3DXVECTOR3& eye, const SpriteBasis& basis,
                            std::vector<ColoredTexturedVertex>& out) {
  static BatchScratch& scratch = *new BatchScratch;
  const int count = batch.points ? std::max(batch.points->size() / 3, 0) : 0;
  std::vector<D3DXVECTOR3>& centres = scratch.centres;
  std::vector<uint64_t>& order = scratch.order;
  centres.resize(static_cast<size_t>(count));
  order.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const D3DXVECTOR3 local(batch.points->get(3 * i), batch.points->get(3 * i + 1),
                            batch.points->get(3 * i + 2));
    const D3DXVECTOR3 centre = inlineTransformCoord(local, world);
    centres[size_t(i)] = centre;
    const float dx = centre.x - eye.x, dy = centre.y - eye.y, dz = centre.z - eye.z;
    order[size_t(i)] =
        batch.sort ? farthestFirstKey(dx * dx + dy * dy + dz * dz, uint32_t(i)) : uint64_t(i);
  }
  if (batch.sort) sortFarthestFirst(order, scratch.sortScratch);

  // −size·R and −size·U are the first two rows of B × S.
  const D3DXVECTOR3 alongX = basis.right * -batch.size, alongY = basis.up * -batch.size;
  out.resize(6 * centres.size());
  ColoredTexturedVertex* vertex = out.data();
  for (const uint64_t key : order) {
    const int i = int(key & 0xFFFFFFFFu);
    const TexturePlacement cell =
        cellOf(batch.atlasCells, batch.cellValues ? batch.cellValues->get(i) : 0.0f);
    const float angle = batch.angles ? batch.angles->get(i) : 0.0f;
    const float c = angle != 0.0f ? std::cos(angle) : 1.0f;
    const float s = angle != 0.0f ? std::sin(angle) : 0.0f;
    const D3DXVECTOR3& centre = centres[size_t(i)];
    D3DXVECTOR3 corners[4];
    for (int k = 0; k < 4; ++k) {
      // The corner turned about the local z axis, as D3DXMatrixRotationZ turns a row vector.
      const float x = kCornerX[k] * c - kCornerY[k] * s;
      const float y = kCornerX[k] * s + kCornerY[k] * c;
      // centre + alongX·x + alongY·y, written out so that it inlines, in the same order.
      corners[k] = D3DXVECTOR3(centre.x + alongX.x * x + alongY.x * y,
                               centre.y + alongX.y * x + alongY.y * y,
                               centre.z + alongX.z * x + alongY.z * y);
    }
    for (int corner : kTriangleCorners) {
      const D3DXVECTOR3& at = corners[corner];
      const float u = (kCornerX[corner] + 1.0f) * 0.5f, v = (kCornerY[corner] + 1.0f) * 0.5f;
      *vertex++ = {at.x, at.y, at.z, kWhite, u * cell.scale + cell.du, v * cell.scale + cell.dv};
    }
  }
}

void drawBillboardBatch(const BillboardBatch& batch, EffectHandle* effect) {
  static std::vector<ColoredTexturedVertex>& vertices = *new std::vector<ColoredTexturedVertex>;
  D3DXMATRIX world;
  device->GetTransform(D3DTS_WORLD, &world);
  buildBillboardVertices(batch, world, cameraState.position, cameraSpriteBasis(), vertices);
  if (vertices.empty()) return;
  const D3DXMATRIX saved = replaceWorldWithIdentity();
  beginEffectPassZero(effect);
  device->SetFVF(ColoredTexturedVertex::kFormat);
  device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(vertices.size() / 3), vertices.data(),
                          sizeof(ColoredTexturedVertex));
  device->SetTransform(D3DTS_WORLD, &saved);
  endEffectPassZero(effect);
}

void drawBillboards(const vectorN& points, float size, int sort) {
  BillboardBatch batch;
  batch.points = &points;
  batch.size = size;
  batch.sort = sort != 0;
  drawBillboardBatch(batch, nullptr);
}

void drawBillboardsWithAngles(const vectorN& points, const vectorN& angles, float size,
                              int sort) {
  BillboardBatch batch;
  batch.points = &points;
  batch.angles = &angles;
  batch.size = size;
  batch.sort = sort != 0;
  drawBillboardBatch(batch, nullptr);
}

void drawBillboardsSubTex(const vectorN& points, int cells, const vectorN& cellValues, float size,
                          int sort) {
  BillboardBatch batch;
  batch.points = &points;
  batch.atlasCells = cells;
  batch.cellValues = &cellValues;
  batch.size = size;
  batch.sort = sort != 0;
  drawBillboardBatch(batch, nullptr);
}

void drawBillboardsWithEffect(const vectorN& points, float size, int sort, EffectHandle& effect) {
  BillboardBatch batch;
  batch.points = &points;
  batch.size = size;
  batch.sort = sort != 0;
  drawBillboardBatch(batch, &effect);
}

void drawCustomBillboard(const vector3& position, float size, const vector3& corner,
                         const vector3& extent, const vector3& textureOrigin,
                         const vector3& textureExtent) {
  drawCustom(position, size, corner, extent, textureOrigin, textureExtent, nullptr);
}

void drawCustomBillboardWithEffect(const vector3& position, float size, const vector3& corner,
                                   const vector3& extent, const vector3& textureOrigin,
                                   const vector3& textureExtent, EffectHandle& effect) {
  drawCustom(position, size, corner, extent, textureOrigin, textureExtent, &effect);
}

void setBillboardFudgeFactor(float angle1, float angle2) {
  billboardFudgeAngle1 = angle1;
  billboardFudgeAngle2 = angle2;
}
