// Storage of the reachable curves and key tracks (see reachable_tracks.h).
#include "timeline/reachable_tracks.h"

std::map<std::string, Curve> reachableCurves;
std::map<std::string, KeyTrack> reachableKeyTracks;
