// `quill --bake PATH`: plays a folder demo offscreen on the virtual clock, as a dry-run
// capture does, from its start to its end, so that every `bake` and `bakeWithSceneId` call
// writes its ".baked" file into the demo's folder; then lists the files written.
//
//   return runBake(options);   // 0: the demo ran to its end without errors, every file written
#pragma once

#include <string>

#include "app/options.h"

int runBake(const PlayerOptions& options);

// Start-up asks, once the description is loaded: why the demo cannot be baked to its end
// (a scene that never ends, no endDemo() call, and no --seconds or --frames), or empty.
std::string bakeLengthProblem(const PlayerOptions& options);
