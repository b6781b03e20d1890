// The recorded motion of one body (`BakedTrack`) and how a pose is read from it at a time:
// the frame search with its cursor, and the interpolation between the two frames found.
//
// Use:
//   BakedTrack track;
//   track.append(0.01f, position, rotation);
//   BakedPose pose;
//   if (track.poseAt(t, pose)) draw at pose.position, pose.rotation;
//
// The cursor makes forward playback cost one comparison a frame; a jump backwards restarts
// the search from frame 0.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/d3dx_math.h"

struct BakedPose {
  D3DXVECTOR3 position;
  D3DXQUATERNION rotation;
};

// The two frames around a time and how far between them it lies.
struct BakedFrames {
  int32_t i = 0;
  int32_t j = 0;
  float f = 0.0f;
};

struct BakedTrack {
  std::vector<float> times;
  std::vector<D3DXVECTOR3> positions;
  std::vector<D3DXQUATERNION> rotations;
  int32_t cursor = -1;
  // Whether `times` never decreases (as recordings do); the search may then jump by halves
  // and find the same frame as a scan would.
  bool ascending = true;

  int32_t frameCount() const { return static_cast<int32_t>(times.size()); }
  void append(float time, const D3DXVECTOR3& position, const D3DXQUATERNION& rotation);

  // The frames for time t (the track must not be empty); moves the cursor.
  BakedFrames findFrames(float t);
  // Position interpolated linearly, rotation by slerp; false for an empty track.
  bool poseAt(float t, BakedPose& pose);
};
