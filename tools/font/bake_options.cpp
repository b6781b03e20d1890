/*
 * Parses the quill-font command line into BakeOptions and holds its usage text. parseBakeArguments
 * walks the arguments once. It fills the numeric options through a table of ranges and takes the
 * single argument without a leading dash as the face. It then checks the required fields and
 * derives the texture name. Last, it expands the --chars text through parseCharRanges into a
 * sorted list of distinct codes.
 */
#include "tools/font/bake_options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

const char* const kBakeUsage =
    "usage: quill-font FACE-OR-FILE --size PX [--chars RANGES] -o NAME [--padding PX]\n"
    "                  [--outline PX | --glow PX] [--sdf SPREAD] [--monospace]\n"
    "                  [--texture-name FILE]\n"
    "Renders the characters of a TrueType or OpenType face (a file, or a face name such as\n"
    "\"DejaVu Sans:bold\") into NAME.tga, white glyphs in the alpha channel, and describes them\n"
    "in NAME.mini for createFontFromFile(\"NAME\").\n"
    "  --size PX           pixel size of the face (1..512)\n"
    "  --chars RANGES      codes 0..255, e.g. 32-126,0xA0-0xFF (default 32-126; Latin-1)\n"
    "  --padding PX        clear pixels around every glyph in the texture (default 2)\n"
    "  --outline PX        a dark ring of PX pixels around every glyph\n"
    "  --glow PX           a soft halo of PX pixels around every glyph\n"
    "  --sdf SPREAD        a signed distance field of SPREAD pixels instead of coverage\n"
    "  --monospace         every glyph as wide as the widest, for even spacing with any face\n"
    "  --texture-name FILE the texture name written into NAME.mini, as the demo's store\n"
    "                      sees it (default: NAME's file name + .tga)\n";

namespace {

// strtol with base 0 accepts decimal, 0x hexadecimal and leading-zero octal, so "010" is 8. Empty
// text is refused first, because strtol would return 0 with end already at '\0'.
bool parseNumber(const std::string& text, int low, int high, int& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 0);
  // The *end test rejects trailing text such as "12px", errno catches overflow of long, and the
  // range test keeps the cast to int exact.
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  value = static_cast<int>(parsed);
  return true;
}

}  // namespace

bool parseCharRanges(const std::string& text, std::vector<int>& codes, std::string& error) {
  codes.clear();
  std::stringstream parts(text);
  std::string part;
  while (std::getline(parts, part, ',')) {
    // Searching from position 1 keeps a leading '-' with its number, so "-5" is parsed as one
    // value and refused by the range instead of giving an empty first bound.
    const size_t dash = part.find('-', 1);
    int first = 0, last = 0;
    // The comma expression copies a single code into last, so the loop below adds just that code.
    const bool ok = dash == std::string::npos
                        ? parseNumber(part, 0, 255, first) && (last = first, true)
                        : parseNumber(part.substr(0, dash), 0, 255, first) &&
                              parseNumber(part.substr(dash + 1), 0, 255, last);
    // A reversed range such as "126-32" is refused. An empty part, as in "32,,40", fails in
    // parseNumber.
    if (!ok || last < first) {
      error = "--chars: \"" + part + "\" is not a code or range of codes in 0..255";
      return false;
    }
    for (int code = first; code <= last; ++code) codes.push_back(code);
  }
  // Overlapping ranges such as "32-64,60-70" push some codes twice; sorting and unique leave each
  // code once.
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  // Empty text never enters the loop because getline fails at once, so it ends up here.
  if (codes.empty()) {
    error = "--chars: no codes given";
    return false;
  }
  return true;
}

bool parseBakeArguments(int argc, const char* const* argv, BakeOptions& options,
                        std::string& error) {
  // The default applies unless --chars replaces it; it is expanded only after every other check.
  std::string chars = "32-126";
  struct NumberOption {
    const char* name;
    int* value;
    int low, high;
  };
  // Each entry points into options, so one lookup serves every numeric option. Outline and glow
  // start at 1 because 0, their default, is reached only by leaving them out.
  const NumberOption numbers[] = {{"--size", &options.pixelSize, 1, 512},
                                  {"--padding", &options.padding, 0, 64},
                                  {"--outline", &options.outline, 1, 64},
                                  {"--glow", &options.glow, 1, 64},
                                  {"--sdf", &options.distanceFieldSpread, 2, 32}};
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // Returns false with error untouched, which is how the caller tells a help request apart from
    // a mistake.
    if (argument == "--help" || argument == "-h") return false;
    if (argument == "--monospace") {
      options.monospace = true;
      continue;
    }
    // Any argument beginning with '-' is taken as an option that needs a value, before it is
    // known. An unknown option as the last argument therefore reports "needs a value", and a face
    // cannot begin with '-'.
    const bool takesValue = argument.rfind("-", 0) == 0;
    if (takesValue && i + 1 >= argc) {
      error = argument + " needs a value";
      return false;
    }
    if (!takesValue) {
      if (!options.face.empty()) {
        error = "more than one face given: \"" + options.face + "\" and \"" + argument + "\"";
        return false;
      }
      options.face = argument;
      continue;
    }
    // The pre-increment consumes the value, so the loop resumes after it.
    const std::string value = argv[++i];
    const auto number = std::find_if(std::begin(numbers), std::end(numbers),
                                     [&](const NumberOption& n) { return argument == n.name; });
    if (number != std::end(numbers)) {
      if (!parseNumber(value, number->low, number->high, *number->value)) {
        error = argument + " takes a whole number in " + std::to_string(number->low) + ".." +
                std::to_string(number->high) + ", not \"" + value + "\"";
        return false;
      }
    } else if (argument == "--chars") {
      chars = value;
    } else if (argument == "-o") {
      options.outputName = value;
    } else if (argument == "--texture-name") {
      options.textureName = value;
    } else {
      error = "unknown option " + argument;
      return false;
    }
  }
  // pixelSize 0 can only mean --size was never given, since its range starts at 1.
  if (options.face.empty() || options.pixelSize == 0 || options.outputName.empty()) {
    error = "a face, --size and -o are needed";
    return false;
  }
  if (options.outline > 0 && options.glow > 0) {
    error = "--outline and --glow do not go together";
    return false;
  }
  // For example, -o out/fonts/big gives the texture name "big.tga".
  if (options.textureName.empty())
    options.textureName = std::filesystem::path(options.outputName).filename().string() + ".tga";
  return parseCharRanges(chars, options.codes, error);
}
