#include "render/trails/trails_handle.h"

#include <algorithm>

#include "render/geometry/inline_vector_math.h"
#include "render/textures/texture_natives.h"

namespace {

// The sample lists grow without bound while a script records; the index a script may name is
// capped so that one wild number cannot ask for millions of empty trails.
constexpr int kMostTrails = 1 << 16;

// The position and width factor at time t, linear between the samples around it.
void sampleAt(const std::vector<TrailSample>& samples, float t, D3DXVECTOR3& position,
              float& widthFactor) {
  const auto upper = std::upper_bound(samples.begin(), samples.end(), t,
                                      [](float time, const TrailSample& s) { return time < s.time; });
  if (upper == samples.begin() || upper == samples.end()) {
    const TrailSample& only = upper == samples.begin() ? samples.front() : samples.back();
    position = only.position;
    widthFactor = float(only.sizeFactor);
    return;
  }
  const TrailSample& high = *upper;
  const TrailSample& low = *(upper - 1);
  const float f = (t - low.time) / (high.time - low.time);
  D3DXVec3Lerp(&position, &low.position, &high.position, f);
  widthFactor = float(low.sizeFactor) + (float(high.sizeFactor) - float(low.sizeFactor)) * f;
}

}  // namespace

TrailSample* Trails::place(int trail, float time, const D3DXVECTOR3& position) {
  if (trail < 0 || trail >= kMostTrails) return nullptr;
  if (size_t(trail) >= trails_.size()) trails_.resize(size_t(trail) + 1);
  std::vector<TrailSample>& samples = trails_[size_t(trail)];
  if (!samples.empty() && time == samples.back().time) {
    samples.back().position = position;
    return &samples.back();
  }
  if (!samples.empty() && time < samples.back().time) samples.clear();
  samples.push_back({time, position, 1});
  return &samples.back();
}

void Trails::registerTimePosition(int trail, float time, const D3DXVECTOR3& position) {
  place(trail, time, position);
}

void Trails::registerTimePositionSizeFactor(int trail, float time, const D3DXVECTOR3& position,
                                            int sizeFactor) {
  if (TrailSample* sample = place(trail, time, position)) sample->sizeFactor = sizeFactor;
}

void Trails::erase(int trail) {
  if (trail >= 0 && size_t(trail) < trails_.size()) trails_[size_t(trail)].clear();
}

void Trails::setMotion(const D3DXVECTOR3& drift, float turn) {
  motionDrift_ = drift;
  motionTurn_ = turn;
}

std::vector<TrailPointList> Trails::pointsAt(float time, int segments, float length) const {
  std::vector<const std::vector<TrailSample>*> drawn;
  for (const std::vector<TrailSample>& samples : trails_)
    if (!samples.empty()) drawn.push_back(&samples);
  std::vector<TrailPointList> lists(drawn.size());
  for (TrailPointList& list : lists) {
    list.points.reserve(size_t(std::max(segments, 0)));
    list.widthFactors.reserve(size_t(std::max(segments, 0)));
  }
  const float step = length / float(segments);
  // A point's motion depends on its age alone, so step k is the same turn for every trail:
  // made once per step rather than once per point.
  for (int k = segments; k >= 1; --k) {
    const float tk = time - length + float(k) * step;
    const float age = time - tk;
    const D3DXVECTOR3 drift = motionDrift_ * age;
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, motionTurn_ * age);
    for (size_t t = 0; t < drawn.size(); ++t) {
      D3DXVECTOR3 position;
      float widthFactor;
      sampleAt(*drawn[t], tk, position, widthFactor);
      const D3DXVECTOR3 drifted(position.x + drift.x, position.y + drift.y, position.z + drift.z);
      lists[t].points.push_back(inlineTransformCoord(drifted, turn));
      lists[t].widthFactors.push_back(widthFactor);
    }
  }
  return lists;
}

TrailsHandle newTrails() { return ownedHandle<TrailsHandle>(new Trails); }
