// The `quill` executable: reads this port's options, then plays the demo.  See
// docs/command-line.md.
#include <cstdio>
#include <string>

#include "app/bake_run.h"
#include "app/options.h"
#include "app/startup.h"
#include "app/check_demo.h"

int main(int argc, char** argv) {
  // The developer's check of a demo's scripts runs without a window (docs/scripting.md).
  if (argc == 3 && std::string(argv[1]) == "--check") return checkDemo(argv[2]);
  const PlayerOptions options = parsePlayerOptions(argc, argv);
  if (!options.error.empty()) {
    std::fprintf(stderr, "quill: %s\n\n%s", options.error.c_str(), playerUsage());
    return 2;
  }
  if (options.help) {
    std::fputs(playerUsage(), stdout);
    return 0;
  }
  if (options.bake) return runBake(options);
  return runPlayer(options);
}
