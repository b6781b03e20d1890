// This port's command-line options: everything that starts with "--" is taken out here, and
// what is left is the system's one argument (the demo's packed file or description; see
// demo_source.h).  Parsing never exits; main() prints `error` with the usage text.
//
//   PlayerOptions options = parsePlayerOptions(argc, argv);
//   if (!options.error.empty()) { ...usage, exit 2... }
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct CaptureRequest {
  std::string folder;
  std::string video;  // --video: the frames and the sound go to this file, no PNGs
  bool dryRun = false;  // --dry-run: the frames are rendered and nothing is written
  uint32_t fpsNumerator = 30;
  uint32_t fpsDenominator = 1;
  double fromSeconds = 0.0;
  std::optional<double> seconds;      // --seconds: seconds × fps frames are written
  std::optional<int64_t> frames;      // --frames: that many frames are written
};

// `quill --dev`: the authoring mode (docs/dev-mode.md).
struct DevRequest {
  std::string scriptFile;  // --dev-script: timed commands instead of a person (empty: none)
  std::string launchFolder;  // where quill started: the commands' capture paths start there
};

struct PlayerOptions {
  bool help = false;
  bool noDialog = false;
  bool windowed = false;
  bool fullscreen = false;
  std::optional<int32_t> modeWidth;
  std::optional<int32_t> modeHeight;
  std::optional<CaptureRequest> capture;
  std::optional<DevRequest> dev;
  bool bake = false;  // --bake: `capture` is a dry run to the demo's end, for the files it bakes
  std::optional<int64_t> scriptMemoryMiB;  // --script-memory: the scripts' memory budget
  std::string commandLine;  // the system's argument; empty when none was given
  std::string error;        // non-empty: the options could not be understood
};

PlayerOptions parsePlayerOptions(int argc, const char* const* argv);

// The text of `quill --help`.
const char* playerUsage();
