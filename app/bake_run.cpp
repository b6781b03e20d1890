// `quill --bake` (see bake_run.h).
#include "app/bake_run.h"

#include <cstdio>
#include <cstdlib>

#include "app/demo_end.h"
#include "app/demo_source.h"
#include "app/startup.h"
#include "core/demo_file_writes.h"
#include "core/diagnostics.h"
#include "timeline/demo.h"

// Returns 1 at once for a pack, because recordings can only be written into a folder. Otherwise it
// runs the player headless, lists every recorded write and folds the results into one exit code.
int runBake(const PlayerOptions& options) {
  const DemoSource source = chooseDemoSource(options.commandLine);
  if (source.packedMode) {
    std::fprintf(stderr,
                 "quill --bake: %s is a pack; recordings are written into a demo's folder: bake "
                 "the folder the pack is made from (its description, e.g. show/main.demo)\n",
                 source.packedPath.c_str());
    return 1;
  }
  // Headless whatever the desktop: no window, no message box waiting for a click.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const int code = runPlayer(options);

  const std::string folder = splitDescriptionPath(options.commandLine).directory;
  // The prefix only changes how names are printed: "show/main.demo" gives "show/", and a
  // description in the current directory gives bare names.
  const std::string prefix = folder.empty() ? std::string() : folder + "/";
  bool allWritten = true;
  for (const DemoFileWrite& write : demoFileWrites()) {
    std::printf("%s %s%s\n", write.written ? "baked" : "NOT written:", prefix.c_str(), write.name.c_str());
    // Every write is listed, even after a failure; allWritten stays false once any one failed.
    allWritten = allWritten && write.written;
  }
  // A run with no bake call only prints a note here, so on its own it still exits 0.
  if (code == 0 && demoFileWrites().empty()) std::printf("quill --bake: nothing was baked (no bake call ran)\n");
  const size_t errors = printedErrorCount();
  if (errors > 0) std::printf("quill --bake: the demo reported %zu errors\n", errors);
  std::fflush(stdout);
  return code == 0 && allWritten && errors == 0 ? 0 : 1;
}

// Gives empty unless the run bakes without --seconds or --frames. Even then it gives empty when no
// scene is endless or some scriplet can call endDemo().
std::string bakeLengthProblem(const PlayerOptions& options) {
  if (!options.bake || options.capture->seconds || options.capture->frames) return {};
  const std::string endless = endlessScene(*theDemo);
  if (endless.empty() || scripletsCallEndDemo(*theDemo->scriptManager)) return {};
  return "quill --bake: scene '" + endless +
         "' has no end time and no scriplet calls endDemo(); give --seconds S to bake the "
         "first S seconds";
}
