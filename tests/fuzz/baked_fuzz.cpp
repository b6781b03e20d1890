// Fuzzes the ".baked" reader: fuzzer-chosen text for a simulation of a fuzzer-chosen number of
// bodies with fuzzer-chosen invisible ones, then replays what was loaded at a few times, in an
// order that jumps backwards, so the frame search runs on whatever times the file held.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "physics/baked_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t bodies = data[0] % 16;
  const unsigned invisibleBits = data[1] | (data[2] << 8);
  std::vector<bool> invisible;
  for (size_t i = 0; i < bodies; ++i) invisible.push_back(((invisibleBits >> i) & 1) != 0);
  const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);

  std::vector<BakedTrack> tracks;
  BakedFault fault;
  if (readBakedRecording(text.c_str(), invisible, tracks, fault) !=
      BakedReadResult::Loaded)
    return 0;
  for (BakedTrack& track : tracks) {
    for (float t : {0.5f, 2.0f, -1.0f, 1e30f, 0.0f}) {
      BakedPose pose;
      track.poseAt(t, pose);
    }
  }
  return 0;
}
