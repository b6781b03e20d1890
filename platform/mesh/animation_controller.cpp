// Key-frame animation sets and the controller that plays track 0 (see d3dx_hierarchy.h).
#include <algorithm>
#include <cmath>

#include "platform/mesh/d3dx_hierarchy.h"

namespace {

// The two keys around `time` and how far between them it lies; times outside the keys hold
// the first or last key.
template <class Value>
void around(const std::vector<std::pair<double, Value>>& keys, double time, const Value*& a,
            const Value*& b, float& fraction) {
  // upper_bound finds the first key strictly later than `time`, so keys must be sorted by time.
  // With keys at 0, 10 and 20, a time of 15 gives the keys 10 and 20 with fraction 0.5. A time of
  // 10 gives the keys 10 and 20 with fraction 0.
  const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                      [](double t, const auto& key) { return t < key.first; });
  if (after == keys.begin()) {
    a = b = &keys.front().second;
    fraction = 0;
  } else if (after == keys.end()) {
    a = b = &keys.back().second;
    fraction = 0;
  } else {
    const auto before = after - 1;
    a = &before->second;
    b = &after->second;
    const double span = after->first - before->first;
    // A zero span falls back to fraction 0, which holds the earlier key.
    fraction = span > 0 ? float((time - before->first) / span) : 0.0f;
  }
}

}  // namespace

ID3DXAnimationSet::ID3DXAnimationSet(std::string name, std::vector<Track> tracks)
    : name_(std::move(name)), tracks_(std::move(tracks)) {
  // The period is the latest key time over every channel of every track. It starts from period_'s
  // initial member value.
  for (const Track& t : tracks_) {
    if (!t.scales.empty()) period_ = std::max(period_, t.scales.back().first);
    if (!t.positions.empty()) period_ = std::max(period_, t.positions.back().first);
    if (!t.rotations.empty()) period_ = std::max(period_, t.rotations.back().first);
    if (!t.matrices.empty()) period_ = std::max(period_, t.matrices.back().first);
  }
}

// The set deletes itself when the count reaches zero, so the caller must not touch it after that
// return.
ULONG ID3DXAnimationSet::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

void ID3DXAnimationSet::apply(double time) const {
  for (const Track& t : tracks_) {
    // Matrix keys take precedence over the scale, rotation and position channels. The two key
    // matrices are blended entry by entry.
    if (!t.matrices.empty()) {
      const D3DXMATRIX *a, *b;
      float f;
      around(t.matrices, time, a, b, f);
      t.frame->TransformationMatrix = *a * (1 - f) + *b * f;
      continue;
    }
    // A channel with no keys contributes the identity.
    D3DXMATRIX scale, rotation, translation;
    D3DXMatrixIdentity(&scale);
    D3DXMatrixIdentity(&rotation);
    D3DXMatrixIdentity(&translation);
    float f;
    if (!t.scales.empty()) {
      const D3DXVECTOR3 *a, *b;
      around(t.scales, time, a, b, f);
      const D3DXVECTOR3 s = *a + (*b - *a) * f;
      D3DXMatrixScaling(&scale, s.x, s.y, s.z);
    }
    if (!t.rotations.empty()) {
      const D3DXQUATERNION *a, *b;
      around(t.rotations, time, a, b, f);
      D3DXQUATERNION q;
      // Rotations use slerp, while scale and position use linear interpolation.
      D3DXQuaternionSlerp(&q, a, b, f);
      D3DXMatrixRotationQuaternion(&rotation, &q);
    }
    if (!t.positions.empty()) {
      const D3DXVECTOR3 *a, *b;
      around(t.positions, time, a, b, f);
      const D3DXVECTOR3 p = *a + (*b - *a) * f;
      D3DXMatrixTranslation(&translation, p.x, p.y, p.z);
    }
    // A track with no keys in any channel leaves its frame's matrix untouched.
    if (t.scales.empty() && t.rotations.empty() && t.positions.empty()) continue;
    // In the row-vector convention, scale applies first, then rotation, then translation.
    t.frame->TransformationMatrix = scale * rotation * translation;
  }
}

ID3DXAnimationController::ID3DXAnimationController(std::vector<ID3DXAnimationSet*> sets)
    : sets_(std::move(sets)) {
  // Track 0 starts on the first set. The controller holds one reference to each set, released in
  // its destructor.
  if (!sets_.empty()) track0_ = sets_.front();
}

ID3DXAnimationController::~ID3DXAnimationController() {
  for (ID3DXAnimationSet* set : sets_) set->Release();
}

ULONG ID3DXAnimationController::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT ID3DXAnimationController::AdvanceTime(double timeDelta, void*) {
  // time_ keeps accumulating, even with no set on track 0.
  time_ += timeDelta;
  if (!track0_) return D3D_OK;
  const double period = track0_->GetPeriod();
  // The time wraps into one period. fmod keeps the sign of its input, so negative times are
  // shifted up: a period of 2 and a time of -0.5 give -0.5, then 1.5. A zero period always plays
  // time 0.
  double local = period > 0 ? std::fmod(time_, period) : 0;
  if (local < 0) local += period;
  track0_->apply(local);
  return D3D_OK;
}

HRESULT ID3DXAnimationController::GetTrackAnimationSet(UINT track, ID3DXAnimationSet** set) {
  // Only track 0 exists. The caller receives its own reference and must Release it.
  if (!set || track != 0 || !track0_) return D3DERR_INVALIDCALL;
  track0_->AddRef();
  *set = track0_;
  return D3D_OK;
}

HRESULT ID3DXAnimationController::SetTrackAnimationSet(UINT track, ID3DXAnimationSet* set) {
  // The set must be one the controller already holds, so no reference is added here.
  if (track != 0 || std::find(sets_.begin(), sets_.end(), set) == sets_.end())
    return D3DERR_INVALIDCALL;
  track0_ = set;
  return D3D_OK;
}
