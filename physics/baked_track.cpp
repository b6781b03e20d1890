/*
 * Holds one body's recorded frames and turns a time into a pose. findFrames brackets the time
 * between two frames, starting from the cursor left by the previous call, and poseAt blends the
 * positions linearly and slerps the rotations between those frames.
 */
#include "physics/baked_track.h"

#include <algorithm>

namespace {

// A forward step of playback passes a frame or two; past this many the rest is halved.
constexpr int32_t kScanBeforeHalving = 4;

}  // namespace

void BakedTrack::append(float time, const D3DXVECTOR3& position,
                        const D3DXQUATERNION& rotation) {
  if (!times.empty() && time < times.back()) ascending = false;
  times.push_back(time);
  positions.push_back(position);
  rotations.push_back(rotation);
}

BakedFrames BakedTrack::findFrames(float t) {
  const int32_t count = frameCount();
  int32_t i = cursor;
  // The cursor is reused only when its frame is not after t; otherwise the search starts again at
  // frame 0.
  if (i == -1 || i >= count || times[static_cast<size_t>(i)] > t) i = 0;
  // To the first frame after t.
  for (int32_t scanned = 0; i < count && times[static_cast<size_t>(i)] <= t; ++scanned) {
    // upper_bound needs sorted times, so out-of-order tracks keep scanning one frame at a time.
    if (scanned == kScanBeforeHalving && ascending) {
      i = static_cast<int32_t>(std::upper_bound(times.begin() + i, times.end(), t) - times.begin());
      break;
    }
    ++i;
  }
  i = i - 1;
  if (i == -1) i = 0;
  // Before the first frame or past the last, t clamps to that end frame; for example, times 0, 1,
  // 2 and t 1.5 give i 1, j 2 and f 0.5.
  if (i == count) i = count - 1;
  const int32_t j = i + 1 < count ? i + 1 : i;
  cursor = i;

  BakedFrames frames{i, j, 0.0f};
  const float ti = times[static_cast<size_t>(i)];
  const float tj = times[static_cast<size_t>(j)];
  if (ti != t && ti != tj) {
    frames.f = (t - ti) / (tj - ti);
    if (frames.f < 0.0f) frames.f = 0.0f;
  }
  return frames;
}

bool BakedTrack::poseAt(float t, BakedPose& pose) {
  if (times.empty()) return false;
  const BakedFrames frames = findFrames(t);
  const D3DXVECTOR3& pi = positions[static_cast<size_t>(frames.i)];
  const D3DXVECTOR3& pj = positions[static_cast<size_t>(frames.j)];
  pose.position = pi + (pj - pi) * frames.f;
  D3DXQuaternionSlerp(&pose.rotation, &rotations[static_cast<size_t>(frames.i)],
                      &rotations[static_cast<size_t>(frames.j)], frames.f);
  return true;
}
