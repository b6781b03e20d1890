/*
 * Turns argv into PlayerOptions. An argument without a leading "--" is the demo path. Each option
 * takes its value after '=' or from the next argument, and small parsers accept a value only when
 * it is read whole and lies within fixed limits. After the loop, combinations are checked, bake is
 * turned into a dry run, dev forces a window with no dialog, and the capture settings are gathered
 * into a CaptureRequest. Every problem goes through fail, which keeps only the first message, so
 * parsing always runs to the end.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// Mode and rate limits keep every later product (pixels, frame numbers × 1000) far from
// integer overflow.
constexpr int32_t kLargestModeSide = 16384;
// Applies to both the numerator and the denominator of --fps.
constexpr uint32_t kLargestRatePart = 1000000;

// from_chars must use up the whole text. Empty text, trailing characters ("12x" stops at 'x'),
// values too large for Int, and a minus sign for unsigned types all give false.
template <typename Int>
bool parseWhole(std::string_view text, Int& value) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// strtod needs a terminated string, so the view is copied; the 64-character cap bounds that copy.
// "inf" and "nan" fail the finiteness test, and trailing text fails the end test.
bool parseSeconds(std::string_view text, double& value) {
  if (text.empty() || text.size() > 64) return false;
  const std::string copy(text);
  char* end = nullptr;
  value = std::strtod(copy.c_str(), &end);
  return end == copy.c_str() + copy.size() && std::isfinite(value);
}

// Splits at the first 'x': "1280x720" gives 1280 and 720, "x720" fails on the empty width, and
// "1280x720x1" fails on the height "720x1".
bool parseMode(std::string_view text, int32_t& width, int32_t& height) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  return parseWhole(text.substr(0, x), width) && parseWhole(text.substr(x + 1), height) &&
         width > 0 && height > 0 && width <= kLargestModeSide && height <= kLargestModeSide;
}

// "60000/1001" gives 60000 over 1001, and "30" keeps the denominator at 1. "30/" fails on the
// empty denominator, and "0/1" fails the positive test.
bool parseRate(std::string_view text, uint32_t& numerator, uint32_t& denominator) {
  const size_t slash = text.find('/');
  denominator = 1;
  if (slash != std::string_view::npos) {
    if (!parseWhole(text.substr(slash + 1), denominator)) return false;
    text = text.substr(0, slash);
  }
  return parseWhole(text, numerator) && numerator > 0 && denominator > 0 &&
         numerator <= kLargestRatePart && denominator <= kLargestRatePart;
}

}  // namespace

// The optionals record whether an option was given at all, which the combination checks after the
// loop rely on.
PlayerOptions parsePlayerOptions(int argc, const char* const* argv) {
  PlayerOptions options;
  std::optional<uint32_t> fpsNumerator, fpsDenominator;
  std::optional<double> from, seconds;
  std::optional<int64_t> frames;
  std::optional<std::string> captureFolder;
  std::optional<std::string> videoFile;
  bool dryRun = false;
  bool dev = false;
  std::optional<std::string> devScript;
  bool argumentSeen = false;

  // Only the first error is kept, so the message reports the earliest problem even if later
  // arguments also fail.
  auto fail = [&options](std::string message) {
    if (options.error.empty()) options.error = std::move(message);
  };

  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    // Anything not starting with "--", including "-x", counts as the demo path; a second path
    // reports an error and still replaces the first.
    if (argument.substr(0, 2) != "--") {
      if (argumentSeen) fail("more than one demo path given: \"" + options.commandLine + "\" and \"" + std::string(argument) + "\"");
      options.commandLine = argument;
      argumentSeen = true;
      continue;
    }
    std::string_view name = argument;
    std::optional<std::string_view> inlineValue;
    // "--fps=30" gives name "--fps" and value "30"; "--fps=" gives an empty inline value, which
    // counts as given.
    if (const size_t equals = argument.find('='); equals != std::string_view::npos) {
      name = argument.substr(0, equals);
      inlineValue = argument.substr(equals + 1);
    }
    // Without an inline value, the next argument is consumed whatever it is, so "--mode
    // --windowed" reads "--windowed" as the mode and fails.
    auto value = [&]() -> std::optional<std::string_view> {
      if (inlineValue) return inlineValue;
      if (i + 1 < argc) return std::string_view(argv[++i]);
      fail(std::string(name) + " needs a value");
      return std::nullopt;
    };
    // "--help=yes" records an error but still sets the flag; the error alone stops the run in
    // main.
    auto flag = [&](bool& target) {
      if (inlineValue) fail(std::string(name) + " takes no value");
      target = true;
    };

    if (name == "--help") {
      flag(options.help);
    } else if (name == "--no-dialog") {
      flag(options.noDialog);
    } else if (name == "--windowed") {
      flag(options.windowed);
    } else if (name == "--fullscreen") {
      flag(options.fullscreen);
    } else if (name == "--mode") {
      if (auto text = value()) {
        int32_t width = 0, height = 0;
        if (parseMode(*text, width, height)) {
          options.modeWidth = width;
          options.modeHeight = height;
        } else {
          fail("--mode wants WIDTHxHEIGHT (1 to 16384 each), not \"" + std::string(*text) + "\"");
        }
      }
    } else if (name == "--capture") {
      if (auto text = value()) {
        // An empty folder is reported, but it is still stored so the later exclusion checks see
        // the option as given.
        if (text->empty()) fail("--capture needs a folder");
        captureFolder = std::string(*text);
      }
    } else if (name == "--video") {
      if (auto text = value()) {
        if (text->empty()) fail("--video needs a file name");
        videoFile = std::string(*text);
      }
    } else if (name == "--dry-run") {
      flag(dryRun);
    } else if (name == "--bake") {
      flag(options.bake);
    } else if (name == "--fps") {
      if (auto text = value()) {
        uint32_t numerator = 0, denominator = 1;
        if (parseRate(*text, numerator, denominator)) {
          fpsNumerator = numerator;
          fpsDenominator = denominator;
        } else {
          fail("--fps wants a whole rate N or a fraction N/D (1 to 1000000 each), not \"" + std::string(*text) + "\"");
        }
      }
    } else if (name == "--from") {
      if (auto text = value()) {
        double s = 0.0;
        // Zero is allowed here, whereas --seconds must be positive; both are capped at a million
        // seconds.
        if (parseSeconds(*text, s) && s >= 0.0 && s <= 1e6) from = s;
        else fail("--from wants seconds from 0 on, not \"" + std::string(*text) + "\"");
      }
    } else if (name == "--seconds") {
      if (auto text = value()) {
        double s = 0.0;
        if (parseSeconds(*text, s) && s > 0.0 && s <= 1e6) seconds = s;
        else fail("--seconds wants a positive number of seconds, not \"" + std::string(*text) + "\"");
      }
    } else if (name == "--frames") {
      if (auto text = value()) {
        int64_t n = 0;
        // The cap of one billion frames keeps frame numbers far below int64 overflow.
        if (parseWhole(*text, n) && n > 0 && n <= 1000000000) frames = n;
        else fail("--frames wants a positive whole number, not \"" + std::string(*text) + "\"");
      }
    } else if (name == "--dev") {
      flag(dev);
    } else if (name == "--dev-script") {
      if (auto text = value()) {
        if (text->empty()) fail("--dev-script needs a file name");
        devScript = std::string(*text);
      }
    } else if (name == "--script-memory") {
      if (auto text = value()) {
        int64_t mebibytes = 0;
        // The range is 16 to 1048576 (1 << 20) mebibytes.
        if (parseWhole(*text, mebibytes) && mebibytes >= 16 && mebibytes <= (int64_t{1} << 20)) {
          options.scriptMemoryMiB = mebibytes;
        } else {
          fail("--script-memory wants mebibytes from 16 to 1048576, not \"" + std::string(*text) +
               "\"");
        }
      }
    } else {
      // Unknown options are reported, and the loop goes on to check the rest of the arguments.
      fail("unknown option " + std::string(name));
    }
  }

  if (options.windowed && options.fullscreen) fail("--windowed and --fullscreen exclude each other");
  if (seconds && frames) fail("--seconds and --frames exclude each other");
  // Each given option adds 1; more than one of the four output modes is an error.
  if (int(captureFolder.has_value()) + int(videoFile.has_value()) + int(dryRun) + int(options.bake) > 1) {
    fail("--capture, --video, --dry-run and --bake exclude each other");
  }
  // Rate and range options without a capture-style mode would have no effect, so they are
  // rejected.
  if (!captureFolder && !videoFile && !dryRun && !options.bake && (fpsNumerator || from || seconds || frames)) {
    fail("--fps, --from, --seconds and --frames belong to --capture, --video, --dry-run or --bake");
  }
  // A bake writes no frames, so there is nothing for --from to skip.
  if (options.bake && from) fail("--from does not go with --bake");
  if (options.bake && options.commandLine.empty()) fail("--bake needs the demo's folder or description");
  // A bake renders as a dry run does: the frames are drawn on the virtual clock, none kept.
  if (options.bake) dryRun = true;
  if (devScript && !dev) fail("--dev-script belongs to --dev");
  // The check sees the dryRun that --bake has just set, so a bake is rejected here as well.
  if (dev && (captureFolder || videoFile || dryRun)) fail("--dev plays live; it excludes --capture, --video, --dry-run and --bake");
  if (dev && options.fullscreen) fail("--dev plays in a window; it excludes --fullscreen");
  if (dev) {
    // The launch folder is left empty here.
    options.dev = DevRequest{devScript.value_or(""), ""};
    options.windowed = true;
    options.noDialog = true;
  }
  if (captureFolder || videoFile || dryRun) {
    CaptureRequest capture;
    // A video's sound and its stream are made in a scratch folder beside it.
    capture.folder = captureFolder ? *captureFolder : videoFile ? *videoFile + ".parts" : "";
    capture.video = videoFile.value_or("");
    capture.dryRun = dryRun;
    // Without --fps, the rate keeps the CaptureRequest default of 30/1.
    if (fpsNumerator) {
      capture.fpsNumerator = *fpsNumerator;
      capture.fpsDenominator = *fpsDenominator;
    }
    capture.fromSeconds = from.value_or(0.0);
    capture.seconds = seconds;
    capture.frames = frames;
    options.capture = capture;
  }
  return options;
}

// A string literal, so the pointer stays valid for the whole run.
const char* playerUsage() {
  return
      "usage: quill [options] [PATH]\n"
      "\n"
      "PATH is the demo to play: a packed file (any path containing \".dat\"), or the demo\n"
      "description of a folder of loose files (the player changes into that folder, splitting\n"
      "PATH at its last '/' or '\\'). Without PATH the player opens \"demo.dat\".\n"
      "\n"
      "options:\n"
      "  --help            show this text and exit\n"
      "  --no-dialog       skip the setup dialog and take its defaults (800x600, 32 bit, full\n"
      "                    screen, vsync); without a display the dialog is always skipped\n"
      "  --mode WxH        video mode, e.g. --mode 1280x720 (any size up to 16384x16384)\n"
      "  --windowed        play in a window\n"
      "  --fullscreen      play full screen\n"
      "  --script-memory MiB  the scripts' memory budget (default 1024); a script call that\n"
      "                    passes it is aborted and named, and the demo goes on\n"
      "  --dev             authoring mode (folder demos only): plays in a window with an\n"
      "                    overlay (F1), reloads every file of the demo when it changes,\n"
      "                    shows script and content errors instead of exiting; space,\n"
      "                    arrows, home, , . [ ] L - = and 1-9 drive the transport\n"
      "    --dev-script FILE  timed commands instead of the keyboard (docs/dev-mode.md)\n"
      "  --capture DIR     render offline on a virtual clock and write every frame as\n"
      "                    DIR/frame_00000.png, DIR/frame_00001.png, ... (DIR is created);\n"
      "                    works without a display; the same frames on every run; the\n"
      "                    music is mixed along into DIR/audio.wav\n"
      "  --video FILE.mp4  render offline as --capture does, but pipe the frames and the\n"
      "                    music to ffmpeg into one video instead of writing PNGs\n"
      "  --dry-run         render the frames as --capture does and write nothing: how fast\n"
      "                    the demo renders offline\n"
      "  --bake            play the demo offscreen as --dry-run does, from its start to its\n"
      "                    end (endDemo(), the last scene's end, or --seconds/--frames), so\n"
      "                    that every bake call writes its .baked file into the demo's folder;\n"
      "                    lists the files written; exit 0 only when the demo ran to its end\n"
      "                    without errors (folder demos only, not packs)\n"
      "    --fps N | N/D   capture rate, whole or fractional (60000/1001); default 30\n"
      "    --from S        play from 0 as usual, but write only frames from S seconds on\n"
      "    --seconds S     write S x fps frames, then exit 0\n"
      "    --frames N      write N frames, then exit 0\n"
      "                    (without --seconds or --frames: until the demo ends, or\n"
      "                    after the last scene when it never calls endDemo())\n"
      "\n"
      "quill --check PATH  check the demo at PATH (a pack, a description or a folder) without\n"
      "                    a window: description, scriplets, named files, time tags; each\n"
      "                    finding as file:line:column: error|warning|note: text; exit 0\n"
      "                    when there is no error, 1 otherwise\n"
      "\n"
      "exit codes: 0 end of demo or Escape while playing; 1 start-up failure or Escape while\n"
      "loading; 255 (-1) content the demo needs could not be loaded; 2 bad options.\n";
}
