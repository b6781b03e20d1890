// Key-track reading and evaluation (see key_track.h).
//
// Mode 2 (banked flight) is this player's own rule: at each of the two keys around the time, a
// frame looks along the path (as mode 1 does at that key's time) with that key's up vector; the
// camera's frame is the slerp of the two frames by the eased key fraction, so the up vector rolls
// smoothly from key to key while the camera keeps looking where it flies.
#include "timeline/key_track.h"

#include <algorithm>

#include "platform/math/d3dx_math.h"
#include "timeline/description_stream.h"

namespace {

// The step used to sample the path ahead of, or behind, a time when finding the direction of
// travel.
constexpr float kLookAheadSeconds = 0.01f;

D3DXVECTOR3 interpolate(const D3DVECTOR& a, const D3DVECTOR& b, float f) {
  D3DXVECTOR3 from(a);
  return from + (D3DXVECTOR3(b) - from) * f;
}

// Smoothstep, 3f²-2f³: 0 and 1 stay put with zero slope, 0.5 stays 0.5, and 0.25 becomes 0.15625.
float ease(float f) { return (3.0f - 2.0f * f) * f * f; }

D3DXVECTOR3 readVector(std::istream& in) {
  D3DXVECTOR3 v(0.0f, 0.0f, 0.0f);
  in >> v.x >> v.y >> v.z;
  return v;
}

// The direction of travel at u, looking a little ahead (or back at the end of the track).
D3DXVECTOR3 travelDirection(const KeyTrack& track, float u) {
  D3DXVECTOR3 here = pathPosition(track, u);
  D3DXVECTOR3 direction;
  // Within 0.01 s of the last key there is no path ahead, so the direction is taken from a point
  // 0.01 s back to here instead.
  if (lastKeyTime(track) > u + kLookAheadSeconds) {
    direction = D3DXVECTOR3(pathPosition(track, u + kLookAheadSeconds)) - here;
  } else {
    direction = here - D3DXVECTOR3(pathPosition(track, u - kLookAheadSeconds));
  }
  D3DXVec3Normalize(&direction, &direction);
  return direction;
}

// Orientation whose rows are right, up and forward for a camera looking along `forward`.
D3DXQUATERNION lookFrame(const D3DXVECTOR3& forward, const D3DXVECTOR3& upHint) {
  D3DXVECTOR3 right;
  D3DXVECTOR3 up;
  // right = upHint × forward and then up = forward × right give an orthogonal frame whose up lies
  // in the plane of the hint and forward. Forward is used as passed, and the callers pass a
  // normalized one.
  D3DXVec3Cross(&right, &upHint, &forward);
  D3DXVec3Normalize(&right, &right);
  D3DXVec3Cross(&up, &forward, &right);
  D3DXMATRIX frame(right.x, right.y, right.z, 0.0f, up.x, up.y, up.z, 0.0f, forward.x, forward.y,
                   forward.z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  D3DXQUATERNION q;
  D3DXQuaternionRotationMatrix(&q, &frame);
  return q;
}

void bankedFrame(const KeyTrack& track, const KeySearch& search, float u, CameraFrame& frame) {
  const CameraKey& from = track.keys[search.earlier];
  const CameraKey& to = track.keys[search.later];
  // Each key's frame looks along the path at that key's own time, with that key's up vector as the
  // hint.
  D3DXQUATERNION q0 = lookFrame(travelDirection(track, from.time), D3DXVECTOR3(from.up));
  D3DXQUATERNION q1 = lookFrame(travelDirection(track, to.time), D3DXVECTOR3(to.up));
  D3DXQUATERNION q;
  // The raw fraction is eased here whatever the earlier key's type is.
  D3DXQuaternionSlerp(&q, &q0, &q1, ease(search.rawFraction));
  D3DXQuaternionNormalize(&q, &q);
  D3DXMATRIX rotation;
  D3DXMatrixRotationQuaternion(&rotation, &q);
  // The position stays as pathPosition gave it. Only up and target are replaced, and the target is
  // placed one unit along the slerped forward row.
  D3DXVECTOR3 position(frame.position);
  frame.up = D3DXVECTOR3(rotation._21, rotation._22, rotation._23);
  frame.target = position + D3DXVECTOR3(rotation._31, rotation._32, rotation._33);
}

}  // namespace

// There are two default keys: the first at time 0 at (3,3,-3), the second at time 30 at the
// origin.
KeyTrack::KeyTrack() : keys(2) {
  keys[1].position = {0.0f, 0.0f, 0.0f};
  keys[1].time = 30.0f;
}

float lastKeyTime(const KeyTrack& track) {
  return track.keys.empty() ? 0.0f : track.keys.back().time;
}

bool shiftKeys(KeyTrack& track, float delta) {
  // The negated comparison makes a NaN time refuse too; on refusal no key moves.
  if (track.keys.empty() || !(track.keys.front().time + delta > 0.0f)) return false;
  for (CameraKey& key : track.keys) key.time += delta;
  return true;
}

KeySearch findKeys(const KeyTrack& track, float u) {
  const std::vector<CameraKey>& keys = track.keys;
  const size_t n = keys.size();
  KeySearch search;
  // The first key strictly after u becomes the later key, so a key exactly at u is the earlier
  // one. The search relies on keys being in ascending time.
  auto later = std::find_if(keys.begin(), keys.end(), [u](const CameraKey& key) {
    return key.time > u;
  });
  if (later != keys.end()) {
    size_t k = static_cast<size_t>(later - keys.begin());
    // With keys at 0, 10 and 20 and u = 12, k is 2, so earlier is 1, later 2 and previous 0, and
    // rawFraction is (12-10)/(20-10) = 0.2. Before the first key, k is 0, so earlier and previous
    // are both 0.
    search.earlier = k == 0 ? 0 : k - 1;
    search.later = search.earlier == n - 1 ? search.earlier : search.earlier + 1;
    search.previous = (k >= 2) ? search.earlier - 1 : search.earlier;
  } else {
    // At or past the last key both indices are the last key and rawFraction stays 0, which holds
    // the final key.
    search.earlier = search.later = n - 1;
    search.previous = n >= 2 ? n - 2 : 0;
  }

  float d = u - keys[search.earlier].time;
  // A negative d, when u is before the first key, also keeps the fraction at 0.
  if (search.earlier != search.later && d > 0.0f) {
    search.rawFraction = d / (keys[search.later].time - keys[search.earlier].time);
  }
  // The earlier key's type decides the easing, and any type other than 0, 1 or 2 holds the earlier
  // key.
  switch (keys[search.earlier].keyType) {
    case 0:
    case 2: search.fraction = search.rawFraction; break;
    case 1: search.fraction = ease(search.rawFraction); break;
    default: search.fraction = 0.0f; break;
  }
  return search;
}

D3DVECTOR pathPosition(const KeyTrack& track, float u) {
  if (track.keys.empty()) return CameraKey{}.position;
  const std::vector<CameraKey>& keys = track.keys;
  KeySearch search = findKeys(track, u);
  const CameraKey& k0 = keys[search.earlier];
  const CameraKey& k1 = keys[search.later];
  // The position always starts from the raw fraction, and type 1 eases it here, as findKeys does
  // for fraction.
  float f = search.rawFraction;
  switch (k0.keyType) {
    case 0: return interpolate(k0.position, k1.position, f);
    case 1: return interpolate(k0.position, k1.position, ease(f));
    case 2: {
      D3DXVECTOR3 p0(k0.position);
      D3DXVECTOR3 p1(k1.position);
      D3DXVECTOR3 d = p1 - p0;
      // The tangents average the chords on each side of a key and are scaled by that key's weight.
      // At the track's ends the missing chord is replaced by the current one. With p0 at 0, p1 at
      // 10 and the previous key at -2 on one axis, t0 = (10 + 2) / 2 = 6 times the weight.
      D3DXVECTOR3 dPrev = search.previous == search.earlier
                              ? d
                              : p0 - D3DXVECTOR3(keys[search.previous].position);
      D3DXVECTOR3 dNext = search.later + 1 < keys.size()
                              ? D3DXVECTOR3(keys[search.later + 1].position) - p1
                              : d;
      D3DXVECTOR3 t0 = (d + dPrev) / 2.0f * k0.weight;
      D3DXVECTOR3 t1 = (d + dNext) / 2.0f * k1.weight;
      D3DXVECTOR3 p;
      D3DXVec3Hermite(&p, &p0, &t0, &p1, &t1, f);
      return p;
    }
    default: return k0.position;
  }
}

CameraFrame keyTrackValues(const KeyTrack& track, float u) {
  // Without keys, the frame takes a default key's values.
  if (track.keys.empty()) {
    CameraKey key;
    return {key.position, key.target, key.up, key.fov, key.aspectFactor, key.nearPlane,
            key.farPlane};
  }
  KeySearch search = findKeys(track, u);
  const CameraKey& k0 = track.keys[search.earlier];
  const CameraKey& k1 = track.keys[search.later];
  float f = search.fraction;

  CameraFrame frame;
  frame.position = pathPosition(track, u);
  frame.up = interpolate(k0.up, k1.up, f);
  frame.fov = k0.fov + f * (k1.fov - k0.fov);
  frame.aspectFactor = k0.aspectFactor + f * (k1.aspectFactor - k0.aspectFactor);
  // The near and far planes are not interpolated; they hold the earlier key's values.
  frame.nearPlane = k0.nearPlane;
  frame.farPlane = k0.farPlane;

  switch (track.trackMode) {
    case 3: frame.target = track.firstExtra; break;
    case 4: {
      // A track whose last key sits at 0 is already at its end.
      float last = lastKeyTime(track);
      // s runs from 0 at the start to 1 at the last key and is then eased. With u = 5 and the last
      // key at 20, s is 0.25 and the target sits 0.15625 of the way from the first point to the
      // second.
      float s = last > 0.0f ? u / last : 1.0f;
      frame.target = interpolate(track.firstExtra, track.secondExtra, ease(s));
      break;
    }
    // Mode 1 aims one unit along the direction of travel.
    case 1: frame.target = D3DXVECTOR3(frame.position) + travelDirection(track, u); break;
    case 2: bankedFrame(track, search, u, frame); break;
    // Mode 0, which the unversioned layout gives, and any other value interpolate the keys' own
    // targets.
    default: frame.target = interpolate(k0.target, k1.target, f); break;
  }
  return frame;
}

void readKeyTrack(std::istream& in, KeyTrack& track) {
  int32_t first = 0;
  int32_t trackVersion = 0;
  int32_t trackMode = 0;
  int32_t keyCount = 0;
  in >> first;
  // A first token of -1 announces a header of version, mode and key count. Any other first token
  // is itself the key count, and the version and mode stay 0.
  if (first == -1) {
    in >> trackVersion >> trackMode >> keyCount;
  } else {
    keyCount = first;
  }
  // The guard is asked for 13 tokens per key. On a failed header or a refused count, the track is
  // left as it was.
  if (!in || !countFitsInStream(in, keyCount, 13)) return;

  track.trackMode = trackMode;
  track.keys.assign(static_cast<size_t>(keyCount), CameraKey{});
  for (CameraKey& key : track.keys) {
    in >> key.keyType >> key.time >> key.weight;
    D3DXVECTOR3 position = readVector(in);
    D3DXVECTOR3 target = readVector(in);
    key.position = position;
    key.target = target;
    // Each key's direction is stored as the unit vector from its target to its position.
    D3DXVECTOR3 direction = position - target;
    D3DXVec3Normalize(&direction, &direction);
    key.direction = direction;
    key.up = readVector(in);
    // From track version 4, in modes 3 and 4, the extra points follow each key's up vector. They
    // belong to the whole track, so the values of the last key read are the ones kept.
    if (trackVersion > 3 && (trackMode == 3 || trackMode == 4)) {
      track.firstExtra = readVector(in);
      if (trackMode == 4) track.secondExtra = readVector(in);
    }
    in >> key.nearPlane >> key.farPlane;
    // fov appears from version 2 and aspectFactor from version 3; older tracks keep the defaults
    // of 45 degrees and 1.
    if (trackVersion > 1) in >> key.fov;
    if (trackVersion > 2) in >> key.aspectFactor;
    // After a failed read, the remaining keys stay default-constructed.
    if (!in) return;
  }
}
