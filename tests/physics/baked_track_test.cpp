// The frame search and interpolation of a recorded track.
#include <gtest/gtest.h>

#include "physics/baked_track.h"

namespace {

// Frames at 1, 2 and 4 s: unequal gaps, so f is measured within each gap. At 3 s, between the
// frames at 2 and 4, f = (3 − 2) / 2 = 0.5. The rotations go from identity through a quarter turn
// about y to a half turn.
BakedTrack threeFrames() {
  BakedTrack track;
  const D3DXQUATERNION identity(0, 0, 0, 1);
  // A half turn about y over the track, as unit quaternions.
  track.append(1.0f, D3DXVECTOR3(0, 0, 0), identity);
  track.append(2.0f, D3DXVECTOR3(10, 0, 0), D3DXQUATERNION(0, 0.70710678f, 0, 0.70710678f));
  track.append(4.0f, D3DXVECTOR3(10, 20, 0), D3DXQUATERNION(0, 1, 0, 0));
  return track;
}

TEST(BakedTrack, FramesAreFoundForwardsBackwardsAndOutsideTheRecording) {
  // i and j are the frames around the last time searched, f is how far from i to j, and the cursor
  // is expected to end on i.
  struct Case {
    const char* name;
    std::vector<float> times;  // searched in this order; the last is checked
    int i, j;
    float f;
  };
  const Case cases[] = {
      {"before the first frame: frame 0, f = 0", {0.5f}, 0, 1, 0.0f},
      {"exactly on a frame", {2.0f}, 1, 2, 0.0f},
      {"between frames", {1.25f}, 0, 1, 0.25f},
      {"forward from the cursor", {1.5f, 3.0f}, 1, 2, 0.5f},
      {"a jump backwards restarts the search", {5.0f, 2.0f}, 1, 2, 0.0f},
      {"back before the first frame after the end", {5.0f, 0.0f}, 0, 1, 0.0f},
      {"past the last frame rests on it", {9.0f}, 2, 2, 0.0f},
  };
  for (const Case& c : cases) {
    BakedTrack track = threeFrames();
    BakedFrames frames;
    // The times are searched on the same track, so each search starts from the cursor the previous
    // one left.
    for (float t : c.times) frames = track.findFrames(t);
    EXPECT_EQ(frames.i, c.i) << c.name;
    EXPECT_EQ(frames.j, c.j) << c.name;
    EXPECT_FLOAT_EQ(frames.f, c.f) << c.name;
    EXPECT_EQ(track.cursor, c.i) << c.name;
  }
}

// At 1.5 s, halfway from x 0 to x 10, x is 5. At 3.0 s, halfway from y 0 to y 20, y is 10.
TEST(BakedTrack, PosesInterpolatePositionLinearlyAndRotationBySlerp) {
  BakedTrack track = threeFrames();
  BakedPose pose;
  ASSERT_TRUE(track.poseAt(1.5f, pose));
  EXPECT_FLOAT_EQ(pose.position.x, 5.0f);
  // Halfway through a quarter turn about y: an eighth turn, (0, sin(π/8), 0, cos(π/8)).
  EXPECT_NEAR(pose.rotation.y, 0.38268343f, 1e-6f);
  EXPECT_NEAR(pose.rotation.w, 0.92387953f, 1e-6f);
  ASSERT_TRUE(track.poseAt(3.0f, pose));
  EXPECT_FLOAT_EQ(pose.position.y, 10.0f);

  BakedTrack empty;
  // A track with no frames has no pose and returns false.
  EXPECT_FALSE(empty.poseAt(1.0f, pose));
}

// With one frame, that frame is the pose for times before it, on it and after it. The last time,
// 0.25, goes backwards after 100.
TEST(BakedTrack, ABodyWithOneFrameHoldsItForEveryTime) {
  BakedTrack track;
  track.append(0.0f, D3DXVECTOR3(1, 2, 3), D3DXQUATERNION(0, 0, 0, 1));
  for (float t : {-3.0f, 0.0f, 0.5f, 100.0f, 0.25f}) {
    BakedPose pose;
    ASSERT_TRUE(track.poseAt(t, pose));
    EXPECT_EQ(pose.position, D3DXVECTOR3(1, 2, 3)) << t;
  }
}

}  // namespace
