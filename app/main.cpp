// The `quill` executable: reads this port's options, then plays the demo.  See
// docs/command-line.md.
#include <cstdio>

#include "app/options.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  const PlayerOptions options = parsePlayerOptions(argc, argv);
  if (!options.error.empty()) {
    std::fprintf(stderr, "quill: %s\n\n%s", options.error.c_str(), playerUsage());
    return 2;
  }
  if (options.help) {
    std::fputs(playerUsage(), stdout);
    return 0;
  }
  return runPlayer(options);
}
