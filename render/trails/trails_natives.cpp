/*
 * Bridges the script type `trails` to Trails: each native checks the handle, converts script
 * arguments (float size factors truncated to int) and forwards the call. trailsDraw asks pointsAt
 * for tapered point lists and draws them through drawTrailGeometry, putting back the world
 * transform it read before drawing. drawPolygonalTrails builds one untapered list from consecutive
 * coordinate triples.
 */
#include "render/trails/trails_natives.h"

#include <cmath>
#include <cstdint>

#include "core/process_state.h"

namespace {

// 2^22 = 4,194,304 points; held as int64 so trails × segments cannot overflow.
constexpr int64_t kMostPoints = int64_t(1) << 22;

// trunc(), with values no int can hold giving 0 rather than undefined behaviour.
int truncatedFactor(float value) {
  const float t = std::trunc(value);
  // For example, 3.7 gives 3 and −2.9 gives −2, while 1e10 gives 0; NaN fails both comparisons and
  // also gives 0.
  return t > -2147483648.0f && t < 2147483648.0f ? int(t) : 0;
}

}  // namespace

void trailsRegisterTimePosition(TrailsHandle* self, int trail, float time,
                                const vector3& position) {
  if (*self) (*self)->registerTimePosition(trail, time, position);
}

void trailsRegisterTimePositionSizeFactor(TrailsHandle* self, int trail, float time,
                                          const vector3& position, float sizeFactor) {
  if (*self)
    (*self)->registerTimePositionSizeFactor(trail, time, position, truncatedFactor(sizeFactor));
}

void trailsDraw(TrailsHandle* self, float size, float time, int segments, float length) {
  Trails* trails = self->get();
  // The negated comparison also turns away a NaN length.
  if (!trails || segments < 2 || !(length > 0.0f)) return;
  int64_t drawn = 0;
  // pointsAt only builds lists for trails with samples, so only those count.
  for (const auto& samples : trails->trails()) drawn += samples.empty() ? 0 : 1;
  // For example, 1000 trails × 5000 segments = 5,000,000 points exceeds the cap, so nothing is
  // drawn.
  if (drawn * segments > kMostPoints) return;
  D3DXMATRIX world;
  device->GetTransform(D3DTS_WORLD, &world);
  drawTrailGeometry(trails->pointsAt(time, segments, length), size, true);
  device->SetTransform(D3DTS_WORLD, &world);
}

void trailsSetMotion(TrailsHandle* self, vector3 drift, float turn) {
  if (*self) (*self)->setMotion(drift, turn);
}

void trailsErase(TrailsHandle* self, int trail) {
  if (*self) (*self)->erase(trail);
}

void drawPolygonalTrails(const vectorN& points, float size) {
  std::vector<TrailPointList> lists(1);
  // Trailing values short of a triple are ignored: 7 values give 2 points; under 2 points nothing
  // is drawn.
  const int count = points.size() / 3;
  lists[0].points.reserve(size_t(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i)
    lists[0].points.emplace_back(points.get(3 * i), points.get(3 * i + 1), points.get(3 * i + 2));
  drawTrailGeometry(lists, size, false);
}
