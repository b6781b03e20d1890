// Evaluation of key tracks and curves: the key search, every key type, the target modes, the
// curve modes with their bias rule, and reading both from description tokens.
#include <gtest/gtest.h>

#include <sstream>

#include "timeline/curve.h"
#include "timeline/key_track.h"

namespace {

// Sets only type, time and position; every other field keeps the CameraKey defaults.
CameraKey key(int32_t type, float time, D3DVECTOR position) {
  CameraKey k;
  k.keyType = type;
  k.time = time;
  k.position = position;
  return k;
}

// Replaces the two keys a new track starts with, and sets mode 0 unless a mode is given.
KeyTrack trackOf(std::vector<CameraKey> keys, int32_t mode = 0) {
  KeyTrack track;
  track.trackMode = mode;
  track.keys = std::move(keys);
  return track;
}

void expectVector(D3DVECTOR actual, D3DVECTOR expected) {
  EXPECT_FLOAT_EQ(actual.x, expected.x);
  EXPECT_FLOAT_EQ(actual.y, expected.y);
  EXPECT_FLOAT_EQ(actual.z, expected.z);
}

// A fresh track has mode 1 and two keys: a type 2 key at (3,3,-3) and a key at the origin at time
// 30.
TEST(KeyTrack, NewTrackHoldsTwoDefaultKeys) {
  KeyTrack track;
  EXPECT_EQ(track.trackMode, 1);
  ASSERT_EQ(track.keys.size(), 2u);
  expectVector(track.keys[0].position, {3, 3, -3});
  expectVector(track.keys[1].position, {0, 0, 0});
  EXPECT_EQ(track.keys[1].time, 30.0f);
  EXPECT_EQ(track.keys[0].keyType, 2);
}

// Keys at times 0 and 2 move x from 0 to 2, so u lies u/2 of the way along, clamped to the first
// and last keys. Type 3, and the unlisted type 7, keep the earlier key's position until the next
// key.
TEST(KeyTrack, PathPositionByKeyType) {
  struct Case {
    int32_t type;
    float u;
    D3DVECTOR expected;
  } cases[] = {
      {0, 1.0f, {1, 0, 0}},       // halfway between the two keys
      {0, 3.0f, {2, 0, 0}},       // after the last key: the last key
      {0, -1.0f, {0, 0, 0}},      // before the first key: the first key
      {1, 0.5f, {0.3125f, 0, 0}}, // eased: f = 0.25 becomes 0.15625
      {3, 1.0f, {0, 0, 0}},       // held until the next key
      {7, 1.9f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.u);
    KeyTrack track = trackOf({key(c.type, 0, {0, 0, 0}), key(c.type, 2, {2, 0, 0})});
    expectVector(pathPosition(track, c.u), c.expected);
  }
}

// In the first segment T0 is the segment itself, (1,1,0), and T1 averages (1,1,0) and (1,-1,0) to
// (1,0,0). At 0.5 the Hermite weights 0.5, 0.125, 0.5 and -0.125 give y = 0.125 + 0.5 = 0.625 and
// x = 0.125 + 0.5 - 0.125 = 0.5.
TEST(KeyTrack, HermiteKeysUseNeighbourTangents) {
  KeyTrack track = trackOf({key(2, 0, {0, 0, 0}), key(2, 1, {1, 1, 0}), key(2, 2, {2, 0, 0})});
  expectVector(pathPosition(track, 0.5f), {0.5f, 0.625f, 0.0f});
  // Between the second and third keys the tangent at the start comes from the first segment:
  // T0 = ((1,-1,0) + (1,1,0)) / 2 = (1,0,0), T1 = d = (1,-1,0); Hermite at 0.5.
  expectVector(pathPosition(track, 1.5f), {1.5f, 0.625f, 0.0f});
}

// Both keys of the first segment get weight 0, which zeroes its two tangents.
TEST(KeyTrack, WeightScalesTangents) {
  KeyTrack track = trackOf({key(2, 0, {0, 0, 0}), key(2, 1, {1, 1, 0}), key(2, 2, {2, 0, 0})});
  track.keys[0].weight = 0.0f;
  track.keys[1].weight = 0.0f;
  // Zero tangents leave the Hermite basis: 0.5 p0 + 0.5 p1.
  expectVector(pathPosition(track, 0.5f), {0.5f, 0.5f, 0.0f});
}

// At an exact key time the search moves to the segment starting there, with fraction 0. Before the
// first key it clamps to segment 0. At or past the last key, earlier and later are both the last
// index, and previous is the one before it.
TEST(KeyTrack, FindKeysAtBoundaries) {
  KeyTrack track = trackOf({key(0, 0, {}), key(0, 1, {}), key(0, 2, {})});
  struct Case {
    float u;
    size_t earlier, later, previous;
    float fraction;
  } cases[] = {
      {-1.0f, 0, 1, 0, 0.0f}, {0.0f, 0, 1, 0, 0.0f}, {0.5f, 0, 1, 0, 0.5f},
      {1.0f, 1, 2, 0, 0.0f},  {1.5f, 1, 2, 0, 0.5f}, {2.0f, 2, 2, 1, 0.0f},
      {9.0f, 2, 2, 1, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.u);
    KeySearch search = findKeys(track, c.u);
    EXPECT_EQ(search.earlier, c.earlier);
    EXPECT_EQ(search.later, c.later);
    EXPECT_EQ(search.previous, c.previous);
    EXPECT_FLOAT_EQ(search.fraction, c.fraction);
  }
}

// With no keys, the position falls back to the default key at (3,3,-3), and the frame to target at
// the origin, up +y, fov 45 and far plane 1000.
TEST(KeyTrack, TrackWithoutKeysAnswersTheDefaultKey) {
  KeyTrack track = trackOf({});
  expectVector(pathPosition(track, 1.0f), {3, 3, -3});
  CameraFrame frame = keyTrackValues(track, 1.0f);
  expectVector(frame.target, {0, 0, 0});
  expectVector(frame.up, {0, 1, 0});
  EXPECT_FLOAT_EQ(frame.fov, 45.0f);
  EXPECT_FLOAT_EQ(frame.farPlane, 1000.0f);
}

// At u = 1 the fraction is 0.5. Fov, aspect factor, target and up are interpolated, with up left
// unnormalised at (0.5,0.5,0), while the near and far planes stay at the earlier key's 1 and 100.
TEST(KeyTrack, CameraValuesInterpolateLensButNotPlanes) {
  CameraKey a = key(0, 0, {0, 0, 0});
  CameraKey b = key(0, 2, {2, 0, 0});
  a.fov = 40; b.fov = 80;
  a.aspectFactor = 1; b.aspectFactor = 2;
  a.nearPlane = 1; b.nearPlane = 5;
  a.farPlane = 100; b.farPlane = 500;
  a.up = {0, 1, 0}; b.up = {1, 0, 0};
  a.target = {0, 0, 10}; b.target = {0, 0, 20};
  CameraFrame frame = keyTrackValues(trackOf({a, b}, 0), 1.0f);
  EXPECT_FLOAT_EQ(frame.fov, 60.0f);
  EXPECT_FLOAT_EQ(frame.aspectFactor, 1.5f);
  EXPECT_FLOAT_EQ(frame.nearPlane, 1.0f);
  EXPECT_FLOAT_EQ(frame.farPlane, 100.0f);
  expectVector(frame.up, {0.5f, 0.5f, 0.0f});
  expectVector(frame.target, {0, 0, 15});
  expectVector(frame.position, {1, 0, 0});
}

// Mode 3 aims at firstExtra. Mode 4 moves the target from firstExtra to secondExtra by the eased
// fraction of the whole 0 to 2 track. Mode 1 looks one unit ahead of the position along the path.
TEST(KeyTrack, TargetModes) {
  KeyTrack track = trackOf({key(0, 0, {0, 0, 0}), key(0, 2, {2, 0, 0})});
  track.firstExtra = {0, 0, 10};
  track.secondExtra = {0, 10, 10};

  track.trackMode = 3;
  expectVector(keyTrackValues(track, 1.0f).target, {0, 0, 10});

  track.trackMode = 4;  // s = 0.5 eased to 0.5
  expectVector(keyTrackValues(track, 1.0f).target, {0, 5, 10});
  track.trackMode = 4;  // s = 0.25 eased to 0.15625
  expectVector(keyTrackValues(track, 0.5f).target, {0, 1.5625f, 10});

  track.trackMode = 1;  // one unit ahead along the path
  expectVector(keyTrackValues(track, 1.0f).target, {2, 0, 0});
  // At the end of the track the direction is taken looking back.
  expectVector(keyTrackValues(track, 2.0f).target, {3, 0, 0});
}

// Mode 2 aims one unit along the path: at (0,0,1) from the start and at (0,0,2) from the midpoint
// (0,0,1). The up vector is rolled rather than blended, so at the middle it has unit length,
// unlike the (0.5,0.5,0) of mode 0.
TEST(KeyTrack, BankedModeLooksAlongThePathAndRollsTheUpVector) {
  CameraKey a = key(0, 0, {0, 0, 0});
  CameraKey b = key(0, 2, {0, 0, 2});
  a.up = {0, 1, 0};
  b.up = {1, 0, 0};
  KeyTrack track = trackOf({a, b}, 2);
  CameraFrame start = keyTrackValues(track, 0.0f);
  expectVector(start.target, {0, 0, 1});
  EXPECT_NEAR(start.up.y, 1.0f, 1e-5f);
  CameraFrame middle = keyTrackValues(track, 1.0f);
  expectVector(middle.target, {0, 0, 2});
  // Halfway through the roll: the up vector sits at 45 degrees between the two keys' ups.
  EXPECT_NEAR(middle.up.x, 0.70710678f, 1e-5f);
  EXPECT_NEAR(middle.up.y, 0.70710678f, 1e-5f);
  EXPECT_NEAR(middle.up.z, 0.0f, 1e-5f);
}

// Moving the first key from 1 to 0 is refused and leaves that key at 1. A shift of 2 moves both
// keys, and a track without keys refuses any shift.
TEST(KeyTrack, ShiftKeysRefusesToMoveTheFirstKeyToZeroOrBefore) {
  KeyTrack track = trackOf({key(0, 1, {}), key(0, 3, {})});
  EXPECT_FALSE(shiftKeys(track, -1.0f));
  EXPECT_EQ(track.keys[0].time, 1.0f);
  EXPECT_TRUE(shiftKeys(track, 2.0f));
  EXPECT_EQ(track.keys[0].time, 3.0f);
  EXPECT_EQ(track.keys[1].time, 5.0f);
  KeyTrack empty = trackOf({});
  EXPECT_FALSE(shiftKeys(empty, 1.0f));
}

// The header "-1 3 0 1" gives the marker -1, version 3, mode 0 and one key; version 3 key lines
// end with fov and aspect factor after the two planes.
TEST(KeyTrackReading, VersionedAndHeaderlessLayouts) {
  // Version 3, mode 0: fov and aspect factor are both read.
  std::istringstream versioned(
      "-1 3 0 1\n"
      "0 1.5 2  1 2 3  1 2 4  0 1 0  0.5 200  60 1.25\n");
  KeyTrack track;
  readKeyTrack(versioned, track);
  ASSERT_TRUE(versioned);
  ASSERT_EQ(track.keys.size(), 1u);
  const CameraKey& k = track.keys[0];
  EXPECT_EQ(k.keyType, 0);
  EXPECT_EQ(k.time, 1.5f);
  EXPECT_EQ(k.weight, 2.0f);
  expectVector(k.position, {1, 2, 3});
  expectVector(k.target, {1, 2, 4});
  expectVector(k.direction, {0, 0, -1});
  EXPECT_EQ(k.nearPlane, 0.5f);
  EXPECT_EQ(k.farPlane, 200.0f);
  EXPECT_EQ(k.fov, 60.0f);
  EXPECT_EQ(k.aspectFactor, 1.25f);
  EXPECT_EQ(track.trackMode, 0);

  // A plain key count: version 0, mode 0, and neither fov nor aspect factor is read.
  std::istringstream headerless(
      "2\n"
      "1 0 1 0 0 0 0 0 1 0 1 0 0.1 100\n"
      "1 4 1 4 0 0 4 0 1 0 1 0 0.1 100\n");
  // The same track is read again, and its one key is replaced by the two new ones.
  readKeyTrack(headerless, track);
  ASSERT_TRUE(headerless);
  ASSERT_EQ(track.keys.size(), 2u);
  EXPECT_EQ(track.trackMode, 0);
  EXPECT_EQ(track.keys[1].fov, 45.0f);
  EXPECT_EQ(track.keys[1].aspectFactor, 1.0f);
  EXPECT_EQ(track.keys[1].time, 4.0f);
}

// Version 4 with mode 4 puts two extra vectors after the up vector of each key line; each line
// writes them to the track, so the last line's values remain.
TEST(KeyTrackReading, ExtraVectorsOfModesThreeAndFour) {
  std::istringstream in(
      "-1 4 4 2\n"
      "0 0 1 0 0 0 0 0 1 0 1 0  5 5 5  6 6 6  0.1 100 45 1\n"
      "0 2 1 1 0 0 0 0 1 0 1 0  7 7 7  8 8 8  0.1 100 45 1\n");
  KeyTrack track;
  readKeyTrack(in, track);
  ASSERT_TRUE(in);
  EXPECT_EQ(track.trackMode, 4);
  expectVector(track.firstExtra, {7, 7, 7});  // the later key overwrites
  expectVector(track.secondExtra, {8, 8, 8});
}

// The cases are a huge plain count, a negative count without the -1 marker, negative and huge
// counts after a header, a non-number, and a count of 2 with only one key line. Each must fail the
// stream and leave at most the two keys the track started with.
TEST(KeyTrackReading, BadCountsFailWithoutAllocating) {
  for (const char* text : {"2000000000 0 0", "-5", "-1 3 0 -1", "-1 3 0 99999999", "x",
                           "2\n0 0 1 0 0 0 0 0 1 0 1 0 0.1 100\n"}) {
    SCOPED_TRACE(text);
    std::istringstream in(text);
    KeyTrack track;
    readKeyTrack(in, track);
    EXPECT_TRUE(in.fail());
    EXPECT_LE(track.keys.size(), 2u);
  }
}

// Points are written as {x, value, bias}; mode 0 is linear and mode 1 is the biased form.
Curve curveOf(int32_t mode, std::vector<CurvePoint> points) {
  Curve curve;
  curve.curveMode = mode;
  curve.points = std::move(points);
  return curve;
}

// The value is 0 outside 0 to 1, exactly at 1, and with no points. Left of the first point the
// first segment is extended: its slope is (10 - 5) / 0.8 = 6.25, so 5 - 0.1 × 6.25 = 4.375.
// Swapping biases 1 and 3 mirrors the result: 9.5703125 + 0.4296875 = 10.
TEST(CurveValue, LinearAndBiasedFigures) {
  struct Case {
    const char* what;
    Curve curve;
    float x;
    float expected;
  } cases[] = {
      {"linear quarter", curveOf(0, {{0, 0, 1}, {1, 10, 1}}), 0.25f, 2.5f},
      {"at the last point", curveOf(0, {{0, 0, 1}, {1, 10, 1}}), 1.0f, 0.0f},
      {"at the first point", curveOf(0, {{0, 3, 1}, {1, 10, 1}}), 0.0f, 3.0f},
      {"below 0", curveOf(0, {{0, 3, 1}, {1, 10, 1}}), -0.1f, 0.0f},
      {"above 1", curveOf(0, {{0, 3, 1}, {1, 10, 1}}), 1.1f, 0.0f},
      {"empty", curveOf(0, {}), 0.5f, 0.0f},
      {"extrapolated before the first point", curveOf(0, {{0.2f, 5, 1}, {1, 10, 1}}), 0.1f,
       4.375f},
      {"biased, equal biases", curveOf(1, {{0, 0, 1}, {1, 10, 1}}), 0.5f, 5.0f},
      {"biased 1 and 3", curveOf(1, {{0, 0, 1}, {1, 10, 3}}), 0.5f, 9.5703125f},
      {"biased 3 and 1", curveOf(1, {{0, 0, 3}, {1, 10, 1}}), 0.5f, 0.4296875f},
      {"biased, zero first bias", curveOf(1, {{0, 0, 0}, {1, 10, 1}}), 0.5f, 0.0f},
      {"second segment", curveOf(0, {{0, 0, 1}, {0.5f, 10, 1}, {1, 20, 1}}), 0.75f, 15.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FLOAT_EQ(curveValue(c.curve, c.x), c.expected);
  }
}

// The first number is the version, and only version 2 reads a mode before the count. The reused
// curve's mode returns to 0 for version 1, and a count of 1000000000 fails the stream.
TEST(CurveReading, ModeOnlyFromVersionTwo) {
  std::istringstream withMode("2 1 2\n0 0 1\n1 10 3\n");
  Curve curve;
  readCurve(withMode, curve);
  ASSERT_TRUE(withMode);
  EXPECT_EQ(curve.curveMode, 1);
  ASSERT_EQ(curve.points.size(), 2u);
  EXPECT_EQ(curve.points[1].bias, 3.0f);

  std::istringstream withoutMode("1 1\n0.5 7 2\n");
  readCurve(withoutMode, curve);
  ASSERT_TRUE(withoutMode);
  EXPECT_EQ(curve.curveMode, 0);
  ASSERT_EQ(curve.points.size(), 1u);
  EXPECT_EQ(curve.points[0].value, 7.0f);

  std::istringstream forged("2 0 1000000000 0 0 1");
  readCurve(forged, curve);
  EXPECT_TRUE(forged.fail());
}

}  // namespace
