// The ".baked" text format of recorded physics: the object count, then for every body that
// is not invisible its frame count and that many frames of time, position (x, y, z) and
// rotation quaternion (x, y, z, w).  Tokens are separated by white space; line breaks carry
// no meaning.
//
// Use:
//   std::vector<BakedTrack> tracks;
//   BakedFault fault;
//   switch (readBakedRecording(text, invisible, tracks, fault)) { ... }
//   std::string file = writeBakedRecording(tracks, invisible);
//
// The reader trusts nothing: every token must be a whole number or a finite decimal, a
// frame count is at most 1 000 000, and the counts must account for every token of the file,
// so frames written for an invisible body are not taken for the next body's.  Frames are
// stored as they are read, never reserved from a count, so memory stays within the file's
// own size.
#pragma once

#include <string>
#include <vector>

#include "physics/baked_track.h"

constexpr int kBakedMaxFrames = 1000000;

enum class BakedReadResult {
  Loaded,           // `tracks` holds one track per body (empty for invisible bodies)
  CountDiffers,     // the object count is not the body count; `tracks` untouched
  TooManyFrames,    // a frame count above the limit; `tracks` emptied
  Malformed,        // not a recording of these bodies; `tracks` untouched
};

// What is wrong with a file that was not loaded, and on which line.
struct BakedFault {
  int line = 0;
  std::string text;
};

// `invisible` has one entry per body of the simulation.  Every result but Loaded describes
// the fault in `fault`.
BakedReadResult readBakedRecording(const char* text, const std::vector<bool>& invisible,
                                   std::vector<BakedTrack>& tracks, BakedFault& fault);

// The file text of a recording: one track per body, invisible bodies left out.
std::string writeBakedRecording(const std::vector<BakedTrack>& tracks,
                                const std::vector<bool>& invisible);
