// The player process from its command line to the end of the demo: start-up steps 1 to 15
// in their order, then the frame loop.
//
//   int code = runPlayer(options);   // 0 after the demo; 1 after a handled start-up failure
//
// Start-up failures reported through fatalError or scriptFatalError end the process from
// where they happen; the two failures that unwind start-up ("DirectX init error - basic
// renderstate", "Error loading demo") return 1 here.
#pragma once

#include "app/options.h"

int runPlayer(const PlayerOptions& options);
