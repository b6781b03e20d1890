// Camera and path key tracks: the keys of a camera or path scene, how they are read from a
// demo description, and how they are evaluated at a local time (seconds since the scene start).
//
// Use: a track read by `readKeyTrack` (or a default `KeyTrack`) is evaluated with
// `keyTrackValues` (camera: position, target, up, lens) or `pathPosition` (position only).
// `findKeys` is the key search both share.  Nothing here touches the device.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

#include "platform/gfx/d3d9_types.h"

struct CameraKey {
  int32_t keyType = 2;  // 0 linear, 1 eased, 2 Hermite, anything else: hold
  float time = 0.0f;
  float weight = 1.0f;
  D3DVECTOR position{3.0f, 3.0f, -3.0f};
  D3DVECTOR target{0.0f, 0.0f, 0.0f};
  D3DVECTOR up{0.0f, 1.0f, 0.0f};
  float nearPlane = 0.1f;
  float farPlane = 1000.0f;
  float fov = 45.0f;  // degrees
  float aspectFactor = 1.0f;
  D3DVECTOR direction{1.0f, 0.0f, 0.0f};  // normalize(position - target) once read
};

struct KeyTrack {
  KeyTrack();  // a new track: mode 1, two default keys, the second at time 30 at the origin

  int32_t trackMode = 1;  // 3 fixed point, 4 moving point, 1 look along the path, 2 banked
  std::vector<CameraKey> keys;
  D3DVECTOR firstExtra{0.0f, 0.0f, 0.0f};   // mode 3 target, mode 4 start point
  D3DVECTOR secondExtra{0.0f, 0.0f, 0.0f};  // mode 4 end point
};

// What a key track says about the camera at one local time.
struct CameraFrame {
  D3DVECTOR position;
  D3DVECTOR target;
  D3DVECTOR up;
  float fov;
  float aspectFactor;
  float nearPlane;
  float farPlane;
};

struct KeySearch {
  size_t earlier = 0;   // i0
  size_t later = 0;     // i1
  size_t previous = 0;  // ip, the key before i0 (for Hermite tangents)
  float rawFraction = 0.0f;
  float fraction = 0.0f;  // eased by the earlier key's type
};

// The keys around local time u; the track must hold at least one key.
KeySearch findKeys(const KeyTrack& track, float u);
D3DVECTOR pathPosition(const KeyTrack& track, float u);
CameraFrame keyTrackValues(const KeyTrack& track, float u);
// Moves every key by delta unless that would put the first key at or before 0.
bool shiftKeys(KeyTrack& track, float delta);
float lastKeyTime(const KeyTrack& track);  // 0 without keys

// Reads the token layout of a key track (with or without the -1 version header).  A count that
// the rest of the stream cannot hold, or a negative one, fails the stream instead of allocating.
void readKeyTrack(std::istream& in, KeyTrack& track);
