// The curves and key tracks of the curve and path scenes a script may evaluate at any time
// (getCurveDataValue, getPathDataValue).  Curves are emptied and refilled every frame; key
// tracks are set every frame, never removed.  Written by `Demo::frame()`.
#pragma once

#include <map>
#include <string>

#include "timeline/curve.h"
#include "timeline/key_track.h"

extern std::map<std::string, Curve> reachableCurves;
extern std::map<std::string, KeyTrack> reachableKeyTracks;
